#include "replacement/FileIdentity.h"

#include "platform/ErrorStatus.h"
#include "platform/FileFailure.h"
#include "platform/IoError.h"
#include "replacement/ReadLease.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace replacement {

namespace {

// The refusals that mean "this file cannot be opened" (missing, in a missing
// folder, not readable by this user); any other refusal (a name the system
// rejects, an I/O error) is reported with its own status.
bool MeansCannotOpen(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound ||
           status == platform::kStatusAccessDenied;
}

// An open for reading refused because another program holds the file: one
// that writes it (a write lease of its own, a handle that shares no reading).
bool MeansBeingWritten(int status) {
    return platform::IsInUseStatus(status);
}

[[noreturn]] void FailFor(int status, const std::string& path) {
    if (MeansCannotOpen(status) || MeansBeingWritten(status)) {
        throw platform::FileFailure(kCannotOpenFile, path);
    }
    throw platform::IoError(status);
}

} // namespace

bool SameFile(const platform::FileStatus& a, const platform::FileStatus& b) {
    return a.device == b.device && a.inode == b.inode;
}

namespace {

// Opens the folder that `prefix` names and takes the status of the file's
// name in it, not following a link; a failure names the listed file.
void LocateIn(platform::FileApi& files, RunFolders& folders, const std::string& prefix,
              ResolvedFile& file) {
    try {
        file.m_folder = folders.Open(prefix);
    } catch (const platform::IoError& error) {
        FailFor(error.Status(), file.m_path);
    }
    if (const int status =
            files.StatusAt(folders.Handle(file.m_folder), file.m_name, file.m_identity)) {
        FailFor(status, file.m_path);
    }
}

} // namespace

bool TrustedOwner(platform::FileApi& files, std::uint64_t owner, const ResolvedFile& file) {
    const std::uint64_t trusted[] = {0, files.ProcessUser(), file.m_identity.owner};
    return std::find(std::begin(trusted), std::end(trusted), owner) != std::end(trusted);
}

ResolvedFile Resolve(platform::FileApi& files, RunFolders& folders, const std::string& prefix,
                     const std::string& name) {
    ResolvedFile file;
    file.m_path = prefix + name;
    file.m_name = name;
    LocateIn(files, folders, prefix, file);
    if (file.m_identity.isSymbolicLink) {
        const std::uint64_t linkOwner = file.m_identity.owner;
        std::string target;
        if (const int status = files.ResolvePath(file.m_path, target)) {
            FailFor(status, file.m_path);
        }
        const std::string targetPrefix = FolderPrefix(target);
        file.m_name = target.substr(targetPrefix.size());
        LocateIn(files, folders, targetPrefix, file);
        if (!TrustedOwner(files, linkOwner, file)) {
            throw platform::FileFailure(kUntrustedLink, file.m_path);
        }
    }
    if (file.m_identity.kind != platform::FileKind::Regular) {
        throw platform::FileFailure(kCannotOpenFile, file.m_path);
    }
    return file;
}

platform::OwnedFile OpenVerified(platform::FileApi& files, const RunFolders& folders,
                                 const ResolvedFile& file, Access access,
                                 platform::FileStatus* found) {
    const platform::FileHandle folder = folders.Handle(file.m_folder);
    platform::FileHandle handle = 0;
    const int status = RetriedWhileInUse([&] {
        return access == Access::Read ? files.OpenReadAt(folder, file.m_name, handle)
                                      : files.OpenWriteExistingAt(folder, file.m_name, handle);
    });
    if (platform::IsLinkNotFollowedStatus(status)) {
        throw platform::FileFailure(kChangedDuringConversion, file.m_path); // a link now
    }
    if (status != 0) {
        // A FIFO or device in its place refuses for reasons of its own.
        VerifyStillNamed(files, folders, file);
        if (access == Access::Read) {
            FailFor(status, file.m_path);
        }
        throw platform::IoError(status);
    }
    platform::OwnedFile opened(files, handle);
    platform::FileStatus now;
    platform::ThrowIfFailed(files.StatusOf(opened.Handle(), now));
    if (now.kind != platform::FileKind::Regular || !SameFile(now, file.m_identity)) {
        throw platform::FileFailure(kChangedDuringConversion, file.m_path);
    }
    if (found != nullptr) {
        *found = now;
    }
    return opened;
}

void FailWriteTest(int status, const std::string& path) {
    if (platform::IsInUseStatus(status)) {
        throw platform::FileFailure(kOpenElsewhere, path);
    }
    throw platform::IoError(status);
}

bool Reidentify(platform::FileApi& files, const RunFolders& folders, platform::FileHandle reading,
                ResolvedFile& file) {
    platform::FileStatus before;
    platform::FileStatus now;
    if (files.StatusOf(reading, before) != 0 ||
        files.StatusAt(folders.Handle(file.m_folder), file.m_name, now) != 0 ||
        now.isSymbolicLink || now.kind != platform::FileKind::Regular || now.size != before.size ||
        now.modified != before.modified || SameFile(now, file.m_identity)) {
        return false;
    }
    file.m_identity = now;
    return true;
}

namespace {

// What a writer without a lease leaves behind: another size, modification
// time or change time than the file had when it was read.
bool SameSizeAndTimes(const platform::FileStatus& now, const platform::FileStatus& read) {
    return now.size == read.size && now.modified == read.modified && now.changed == read.changed;
}

} // namespace

void VerifyStillNamed(platform::FileApi& files, const RunFolders& folders, const ResolvedFile& file,
                      const platform::FileStatus* read) {
    platform::FileStatus now;
    const int status = files.StatusAt(folders.Handle(file.m_folder), file.m_name, now);
    if (status != 0 || now.isSymbolicLink || !SameFile(now, file.m_identity) ||
        (read != nullptr && !SameSizeAndTimes(now, *read))) {
        throw platform::FileFailure(kChangedDuringConversion, file.m_path);
    }
}

void VerifyUnchanged(platform::FileApi& files, platform::FileHandle handle,
                     const ResolvedFile& file, const platform::FileStatus& read) {
    platform::FileStatus now;
    platform::ThrowIfFailed(files.StatusOf(handle, now));
    if (!SameSizeAndTimes(now, read)) {
        throw platform::FileFailure(kChangedDuringConversion, file.m_path);
    }
}

} // namespace replacement
