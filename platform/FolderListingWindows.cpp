#include "platform/FolderListing.h"

#include "platform/ErrorStatus.h"
#include "platform/NameCollation.h"
#include "platform/WideText.h"

#include <windows.h>

namespace platform {

namespace {

// Hidden and system entries never show; neither do "." and "..".
bool IsListed(const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        return false;
    }
    const std::wstring name = entry.cFileName;
    return name != L"." && name != L"..";
}

// Calls `add` with the plain name of every listed entry of `folder` of the
// kind wanted, in the folder's own order. Folders are entries with the folder
// attribute, junctions and folder links included; everything else (links to
// files among them) is a file.
template <typename Add> int ListEntries(const std::string& folder, bool folders, Add add) {
    std::wstring pattern;
    if (const int status = LongPathOf(folder, pattern)) {
        return status;
    }
    if (pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // A drive root without a single entry has not even "." to report.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastSystemStatus();
    }
    int status = 0;
    for (;;) {
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (IsListed(entry) && isFolder == folders) {
            add(Utf8FromWide(entry.cFileName));
        }
        if (FindNextFileW(find, &entry) == 0) {
            if (GetLastError() != ERROR_NO_MORE_FILES) {
                status = LastSystemStatus();
            }
            break;
        }
    }
    FindClose(find);
    return status;
}

int ListSorted(const std::string& folder, bool folders, std::vector<std::string>& names) {
    std::vector<std::string> found;
    if (const int status = ListEntries(
            folder, folders, [&found](std::string name) { found.push_back(std::move(name)); })) {
        return status;
    }
    SortNamesIgnoringCase(found);
    names = std::move(found);
    return 0;
}

} // namespace

int ResolveFolder(const std::string& path, std::string& folder) {
    if (path.empty()) {
        return kStatusFileNotFound;
    }
    std::wstring longPath;
    if (const int status = LongPathOf(path, longPath)) {
        return status;
    }
    const DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastSystemStatus();
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // What the POSIX backend reports too, for a file named as a folder.
        return kStatusPathNotFound;
    }
    // Opened for listing: a folder is entered only where it may be listed.
    // The handle's final path resolves links and junctions.
    const HANDLE handle = CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastSystemStatus();
    }
    std::string resolved;
    const int status = FinalPathOf(handle, resolved);
    CloseHandle(handle);
    if (status != 0) {
        return status;
    }
    folder = std::move(resolved);
    return 0;
}

namespace {
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "C:" of "C:\\logs", "\\\\server\\share" of a network folder.
std::string DriveOf(const std::string& folder) {
    if (folder.size() >= 2 && folder[1] == ':') {
        return folder.substr(0, 2);
    }
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        const std::size_t share = folder.find('\\', 2);
        return share == std::string::npos ? folder : folder.substr(0, folder.find('\\', share + 1));
    }
    return {};
}
} // namespace

std::string PathFrom(const std::string& folder, const std::string& path) {
    if (path.empty() || folder.empty()) {
        return path;
    }
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    if (hasDrive) {
        // "C:logs" on the open folder's drive continues from it; another
        // drive's is the system's to read.
        const std::string drive = DriveOf(folder);
        if ((path.size() > 2 && IsSeparator(path[2])) || drive.size() != 2 ||
            UpperAscii(drive[0]) != UpperAscii(path[0])) {
            return path;
        }
        return PathFrom(folder, path.substr(2));
    }
    if (IsSeparator(path[0])) {
        return path.size() >= 2 && IsSeparator(path[1]) ? path : DriveOf(folder) + path;
    }
    return folder.back() == '\\' ? folder + path : folder + '\\' + path;
}

int ResolveFolderToConvert(const std::string& path, std::string& folder, bool& tooLong) {
    tooLong = false;
    return ResolveFolder(path, folder);
}

int ListFolderFiles(const std::string& folder, std::vector<std::string>& names) {
    return ListSorted(folder, false, names);
}

int ListFolderFiles(const std::string& folder, PackedNames& names) {
    PackedNames found;
    if (const int status =
            ListEntries(folder, false, [&found](const std::string& name) { found.Add(name); })) {
        return status;
    }
    SortNamesIgnoringCase(found);
    names = std::move(found);
    return 0;
}

int ListSubfolders(const std::string& folder, std::vector<std::string>& names) {
    return ListSorted(folder, true, names);
}

} // namespace platform
