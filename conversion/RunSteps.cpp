/*
 * Takes a run from a list of names to files that are checked again before they are touched.
 * MatchingNames walks the list, Resolve records a name's folder, plain name, device and inode in a
 * ResolvedFile, and OpenVerified, Reidentify and VerifyStillNamed compare what they find later
 * with that record. RunFolders supplies the folder handles that these calls go through, so a
 * folder is opened there first. The lease and status checks work on an open handle instead, and
 * the Create functions make the new files.
 */
#include "conversion/RunSteps.h"

#include "conversion/FileFailure.h"
#include "conversion/IoError.h"
#include "conversion/NameFilter.h"
#include "conversion/ReadabilityCheck.h"
#include "platform/ErrorStatus.h"
#include "platform/PathSeparator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

constexpr const char* kAlreadyRunning = "A conversion is already running";
constexpr std::string_view kSeriesExtension = ".txt";

// A lease is refused (EAGAIN) while anyone holds the file open for writing,
// but also for a moment while another program's handle is being closed or
// another lease is being given up: a refusal that lasts this long is a
// writer's.
constexpr int kInUseRetries = 10;
// With ten retries, a lease is tried at most eleven times, with at least 50 ms of waiting in all.
constexpr auto kInUseWait = std::chrono::milliseconds(5);

bool g_running = false;

} // namespace

// When this throws, the object was never constructed and its destructor does not run, so the
// refused second run leaves the first one's flag set.
RunningFlag::RunningFlag() {
    if (g_running) {
        throw std::runtime_error(kAlreadyRunning);
    }
    g_running = true;
}

RunningFlag::~RunningFlag() {
    g_running = false;
}

// A list that stays unchanged is only remembered, and Empty() and Next() apply the filters later.
// Otherwise the matching names are copied with their positions: if positions 1 and 3 of four names
// match, m_indices holds 1 and 3 and m_count is 2.
MatchingNames::MatchingNames(const FileNameList& names) {
    const std::size_t count = names.Count();
    if (names.StaysUnchanged()) {
        m_inPlace = &names;
        m_count = count;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names.Name(i);
        if (MatchesNameFilters(name)) {
            m_names.Add(name);
            m_indices.push_back(static_cast<std::uint32_t>(i));
        }
    }
    m_indices.shrink_to_fit();
    m_count = m_indices.size();
}

bool MatchingNames::Empty() const {
    if (m_inPlace == nullptr) {
        return m_count == 0;
    }
    for (std::size_t at = 0; at < m_count; ++at) {
        if (MatchesNameFilters(m_inPlace->Name(at))) {
            return false;
        }
    }
    return true;
}

bool MatchingNames::Next() {
    if (m_inPlace == nullptr) {
        if (m_next == m_count) {
            return false;
        }
        m_index = m_indices[m_next];
        m_name = m_names.At(m_next);
        ++m_next;
        return true;
    }
    while (m_next < m_count) {
        m_name = m_inPlace->Name(m_next);
        // Names that fail the filter pass through m_name and m_index too, so both are meaningful
        // only after Next() has returned true.
        m_index = m_next++;
        if (MatchesNameFilters(m_name)) {
            return true;
        }
    }
    return false;
}

std::string FolderPrefix(const std::string& path) {
    const std::size_t last = path.rfind(platform::PathSeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Prefixes are compared as text, so two spellings of one folder get a handle each. A refused
// folder throws before anything is added, so a later call tries it again.
std::size_t RunFolders::Open(const std::string& prefix) {
    for (std::size_t at = 0; at < m_prefixes.size(); ++at) {
        if (m_prefixes[at] == prefix) {
            return at;
        }
    }
    platform::FileHandle handle = 0;
    ThrowIfFailed(m_files.OpenFolder(prefix, handle));
    platform::OwnedFile opened(m_files, handle);
    m_prefixes.push_back(prefix);
    m_handles.push_back(std::move(opened));
    return m_handles.size() - 1;
}

namespace {

// The refusals that mean "this file cannot be opened" (missing, in a missing
// folder, not readable by this user); any other refusal (a name the system
// rejects, an I/O error) is reported with its own status.
bool MeansCannotOpen(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound ||
           status == platform::kStatusAccessDenied;
}

[[noreturn]] void FailFor(int status, const std::string& path) {
    if (MeansCannotOpen(status)) {
        throw FileFailure(kCannotOpenFile, path);
    }
    throw IoError(status);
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
    } catch (const IoError& error) {
        FailFor(error.Status(), file.m_path);
    }
    if (const int status =
            files.StatusAt(folders.Handle(file.m_folder), file.m_name, file.m_identity)) {
        FailFor(status, file.m_path);
    }
}

} // namespace

ResolvedFile Resolve(platform::FileApi& files, RunFolders& folders, const std::string& prefix,
                     const std::string& name) {
    ResolvedFile file;
    file.m_path = prefix + name;
    file.m_name = name;
    LocateIn(files, folders, prefix, file);
    if (file.m_identity.isSymbolicLink) {
        // Kept now, because the second LocateIn overwrites m_identity with the target's status.
        const std::uint64_t linkOwner = file.m_identity.owner;
        std::string target;
        if (const int status = files.ResolvePath(file.m_path, target)) {
            FailFor(status, file.m_path);
        }
        const std::string targetPrefix = FolderPrefix(target);
        // From here the folder, name and identity are the target's, while m_path stays the listed
        // path for messages. A target "/var/log/a.txt" splits into the prefix "/var/log/" and the
        // name "a.txt".
        file.m_name = target.substr(targetPrefix.size());
        LocateIn(files, folders, targetPrefix, file);
        // User 0 is root. A link of user 1000 to a file of user 1000 is followed whoever runs
        // this; a link of user 1001 to that same file is followed only when 1001 is the one
        // running it.
        const std::uint64_t trusted[] = {0, files.ProcessUser(), file.m_identity.owner};
        if (std::find(std::begin(trusted), std::end(trusted), linkOwner) == std::end(trusted)) {
            throw FileFailure(kUntrustedLink, file.m_path);
        }
    }
    if (file.m_identity.kind != platform::FileKind::Regular) {
        throw FileFailure(kCannotOpenFile, file.m_path);
    }
    return file;
}

platform::OwnedFile OpenVerified(platform::FileApi& files, const RunFolders& folders,
                                 const ResolvedFile& file, Access access,
                                 platform::FileStatus* found) {
    const platform::FileHandle folder = folders.Handle(file.m_folder);
    platform::FileHandle handle = 0;
    const int status = access == Access::Read
                           ? files.OpenReadAt(folder, file.m_name, handle)
                           : files.OpenWriteExistingAt(folder, file.m_name, handle);
    // The name was no link when Resolve recorded it, so this refusal means that it was replaced
    // since.
    if (status == platform::StatusFromSystemError(ELOOP)) {
        throw FileFailure(kChangedDuringConversion, file.m_path); // a link now
    }
    if (status != 0) {
        // A FIFO or device in its place refuses for reasons of its own.
        VerifyStillNamed(files, folders, file);
        // The name still holds the same file, so the refusal concerns access to that file. A
        // refused write test keeps its bare status.
        if (access == Access::Read) {
            FailFor(status, file.m_path);
        }
        throw IoError(status);
    }
    platform::OwnedFile opened(files, handle);
    platform::FileStatus now;
    ThrowIfFailed(files.StatusOf(opened.Handle(), now));
    // The name could pass to another file between Resolve and the open, so the check is made on
    // the handle, which stays with one file whatever happens to the name.
    if (now.kind != platform::FileKind::Regular || !SameFile(now, file.m_identity)) {
        throw FileFailure(kChangedDuringConversion, file.m_path);
    }
    if (found != nullptr) {
        *found = now;
    }
    return opened;
}

bool Reidentify(platform::FileApi& files, const RunFolders& folders, platform::FileHandle reading,
                ResolvedFile& file) {
    platform::FileStatus before;
    platform::FileStatus now;
    // The name must hold a different inode with the size and modification time of the open file.
    // The same inode gives false too, since there is nothing new to adopt, and so does a failed
    // status; the recorded identity is then left as it was.
    if (files.StatusOf(reading, before) != 0 ||
        files.StatusAt(folders.Handle(file.m_folder), file.m_name, now) != 0 ||
        now.isSymbolicLink || now.kind != platform::FileKind::Regular || now.size != before.size ||
        now.modified != before.modified || SameFile(now, file.m_identity)) {
        return false;
    }
    file.m_identity = now;
    return true;
}

void VerifyStillNamed(platform::FileApi& files, const RunFolders& folders, const ResolvedFile& file,
                      const platform::FileStatus* read) {
    platform::FileStatus now;
    const int status = files.StatusAt(folders.Handle(file.m_folder), file.m_name, now);
    // A failed status counts as a change as well. Without `read`, a file written in place passes,
    // because its device and inode are still the same.
    if (status != 0 || now.isSymbolicLink || !SameFile(now, file.m_identity) ||
        (read != nullptr && (now.size != read->size || now.modified != read->modified ||
                             now.changed != read->changed))) {
        throw FileFailure(kChangedDuringConversion, file.m_path);
    }
}

int RetriedWhileInUse(const std::function<int()>& take) {
    int status = take();
    for (int retry = 0; retry < kInUseRetries && platform::IsInUseStatus(status); ++retry) {
        std::this_thread::sleep_for(kInUseWait);
        status = take();
    }
    return status;
}

bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading,
                   const ResolvedFile& file) {
    bool taken = false;
    if (const int status = RetriedWhileInUse([&] { return files.TakeReadLease(reading, taken); })) {
        // Still in use after the retries means a writer has the file open. Success with `taken`
        // left false is no failure and reaches the return below.
        if (platform::IsInUseStatus(status)) {
            throw FileFailure(kCannotOpenFile, file.m_path);
        }
        throw IoError(status);
    }
    return taken;
}

void VerifyLeaseHeld(platform::FileApi& files, platform::FileHandle reading,
                     const ResolvedFile& file) {
    bool held = false;
    ThrowIfFailed(files.ReadLeaseHeld(reading, held));
    if (!held) {
        throw FileFailure(kOpenedForWriting, file.m_path);
    }
}

std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files,
                                                platform::FileHandle handle,
                                                const platform::FileStatus& status) {
    std::uint16_t attributes = 0;
    // A failed query is no error here: it gives the same empty result as a file without the
    // read-only bit. Otherwise the whole attribute value is returned, not just that bit.
    if (files.GetAttributesOf(handle, status, attributes) == 0 &&
        (attributes & platform::kAttributeReadOnly) != 0) {
        return attributes;
    }
    return std::nullopt;
}

std::string CreateInSeries(platform::FileApi& files, platform::FileHandle folder,
                           std::string_view stem, int& attempt, platform::OwnedFile& created,
                           int attempts) {
    for (;; ++attempt) {
        std::string name(stem);
        // With the stem temp, attempts 0, 1 and 2 give temp.txt, temp-1.txt and temp-2.txt.
        if (attempt > 0) {
            name += '-';
            name += std::to_string(attempt);
        }
        name += kSeriesExtension;
        platform::FileHandle handle = 0;
        const int status = files.CreateNewAt(folder, name, handle);
        if (status == 0) {
            created = platform::OwnedFile(files, handle);
            ++attempt;
            return name;
        }
        // A taken name leads on to the next number; other refusals throw at once. `attempts`
        // bounds the number, not the tries of this call: with 1000 and the stem temp, temp-999.txt
        // is the last name even for a call that starts at 500.
        if (!platform::IsFileExistsStatus(status) || attempt + 1 >= attempts) {
            ThrowIfFailed(status);
        }
    }
}

void VerifyUnchanged(platform::FileApi& files, platform::FileHandle handle,
                     const ResolvedFile& file, const platform::FileStatus& read, bool statusToo) {
    platform::FileStatus now;
    ThrowIfFailed(files.StatusOf(handle, now));
    // Looks through the handle, so it says nothing of the name, which VerifyStillNamed covers. The
    // change time also moves when permissions change, so `statusToo` refuses more than writes.
    if (now.size != read.size || now.modified != read.modified ||
        (statusToo && now.changed != read.changed)) {
        throw FileFailure(kChangedDuringConversion, file.m_path);
    }
}

std::string RewriteCopyName(const platform::FileStatus& identity) {
    // Inode 42 gives temp-rewrite-42.txt. The name must come out the same in every run, or
    // RefuseUnfinishedRewrite would not find the copy that a stopped run left.
    return "temp-rewrite-" + std::to_string(identity.inode) + std::string(kSeriesExtension);
}

void RefuseUnfinishedRewrite(platform::FileApi& files, const RunFolders& folders,
                             std::size_t folder, const ResolvedFile& file) {
    const std::string copy = RewriteCopyName(file.m_identity);
    platform::FileStatus found;
    if (files.StatusAt(folders.Handle(folder), copy, found) == 0 &&
        found.kind == platform::FileKind::Regular) {
        throw std::runtime_error(file.m_path +
                                 " was left cut short by a run stopped while it rewrote it in "
                                 "place, and was left as it is: its complete converted copy is " +
                                 folders.Prefix(folder) + copy);
    }
}

std::string CreateUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                                std::string_view stem, platform::OwnedFile& created) {
    // The system's own randomness for every name: a generator seeded once
    // could be foreseen from the names it gave before.
    static std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int attempt = 0;; ++attempt) {
        std::uint64_t number = (std::uint64_t{device()} << 32) ^ device();
        std::string name(stem);
        name += '-';
        // Sixteen digits of four bits use up the 64 bits, lowest first: 0x1f gives f1 and then
        // fourteen zeros.
        for (int digit = 0; digit < 16; ++digit, number >>= 4) {
            name += kDigits[number & 15];
        }
        name += kSeriesExtension;
        platform::FileHandle handle = 0;
        const int status = files.CreateNewAt(folder, name, handle);
        if (status == 0) {
            created = platform::OwnedFile(files, handle);
            return name;
        }
        // A name taken by chance is tried again; a few in a row are no chance.
        if (!platform::IsFileExistsStatus(status) || attempt + 1 >= 4) {
            ThrowIfFailed(status);
        }
    }
}
