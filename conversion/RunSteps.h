#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The steps that the conversion run and its check mode share.

// One run (or check) at a time in the whole process: the event pump lets the
// user start another from inside a running one. The second fails with
// "A conversion is already running" and changes nothing.
class RunningFlag {
public:
    RunningFlag();
    ~RunningFlag();
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// The listed names that the run converts, in list order, with their list
// positions, from the count taken when the run starts: the event pump may
// re-read the caller's list (another folder, for one) while the run goes on,
// so such a list's matching names are copied at the start (packed, a few
// bytes per name). A list that stays unchanged is read in place.
class MatchingNames {
public:
    explicit MatchingNames(const FileNameList& names);

    // Whether no name matches at all.
    bool Empty() const;
    // Moves on to the next matching name; false when none is left.
    bool Next();
    // The current name and its position in the list.
    std::size_t Index() const { return m_index; }
    const std::string& Name() const { return m_name; }

private:
    const FileNameList* m_inPlace = nullptr;
    std::size_t m_count = 0; // of the list in place, or of the copied names
    std::size_t m_next = 0;
    platform::PackedNames m_names;
    std::vector<std::uint32_t> m_indices; // list positions of m_names
    std::size_t m_index = 0;
    std::string m_name;
};

// The folder part of `path`, its last separator included ("" if none).
std::string FolderPrefix(const std::string& path);

// The folders that a run works in, each opened once, on first use, and held
// until the run ends: every later call on a file goes through its folder's
// handle, so renaming the folder or a parent during the run redirects
// nothing.
class RunFolders {
public:
    explicit RunFolders(platform::FileApi& files) : m_files(files) {}

    // The folder that `prefix` (a folder path ending in its separator) names,
    // by its place in this list. A folder that cannot be opened fails with
    // the status of the refusal.
    std::size_t Open(const std::string& prefix);
    platform::FileHandle Handle(std::size_t folder) const { return m_handles[folder].Handle(); }
    const std::string& Prefix(std::size_t folder) const { return m_prefixes[folder]; }
    std::size_t Count() const { return m_handles.size(); }

private:
    platform::FileApi& m_files;
    std::vector<std::string> m_prefixes;
    std::vector<platform::OwnedFile> m_handles;
};

// The file that a conversion works on, resolved once when its conversion
// starts: the listed name itself, or for a symbolic link the file that it
// leads to (every link on the way resolved at that moment), so that the link
// stays a link.
struct ResolvedFile {
    std::string m_path;              // the listed path, as messages name it
    std::size_t m_folder = 0;        // in RunFolders
    std::string m_name;              // the plain name in that folder
    platform::FileStatus m_identity; // as first seen: device and inode
    std::string TargetPath(const RunFolders& folders) const {
        return folders.Prefix(m_folder) + m_name;
    }
};

// The message of a file that was replaced, moved or made a link while it
// was converted.
inline constexpr const char* kChangedDuringConversion =
    "%s changed during the conversion and was left as it is";

// The message of a symbolic link that the run does not follow.
inline constexpr const char* kUntrustedLink =
    "%s is a symbolic link of another user (not root, you or the owner of its target); it was "
    "not followed and nothing was changed";

// Resolves the listed file `name` of the folder `prefix`. A symbolic link is
// followed only when its owner is root, the user running the run or the
// owner of the file it leads to; otherwise this fails with kUntrustedLink.
// The owner of the folder that holds it is not trusted for that alone: the
// run would write, on that owner's word, a file that owner may not write. Links further along the path it
// leads to are followed as the system resolves them: the trusted link's
// owner chose that path. Fails with
// "Cannot open file %s" when it is missing, may not be reached or is not a
// regular file (nothing is opened, so nothing can block), and with IoError
// for any other refusal.
ResolvedFile Resolve(platform::FileApi& files, RunFolders& folders, const std::string& prefix,
                     const std::string& name);

// Whether two statuses are of one file: the same device and inode.
bool SameFile(const platform::FileStatus& a, const platform::FileStatus& b);

enum class Access { Read, WriteTest };

// Opens the resolved file again, never following a link and never blocking,
// and makes sure that the handle holds that very file (a regular file of the
// same device and inode); fails with kChangedDuringConversion otherwise, with
// "Cannot open file %s" when it is gone or may not be opened for reading, and
// with IoError for any other refusal (a refused write test among them).
// `found` (if given) takes the handle's status, as the check found it.
platform::OwnedFile OpenVerified(platform::FileApi& files, const RunFolders& folders,
                                 const ResolvedFile& file, Access access,
                                 platform::FileStatus* found = nullptr);

// After a step of the run that may have given the file a new inode (a copy
// up on overlayfs): whether the resolved name now holds a regular file, no
// link, of the size and modification time of the file open on `reading`;
// `file` then takes its identity.
bool Reidentify(platform::FileApi& files, const RunFolders& folders, platform::FileHandle reading,
                ResolvedFile& file);

// Right before the replacement: fails with kChangedDuringConversion unless
// the resolved name still names the file first seen and, with `read` (what
// the conversion read), that file still has its size, modification time and
// change time: the status through the name is the file's own, so a writer
// without a lease shows there as well as through a handle of the file.
void VerifyStillNamed(platform::FileApi& files, const RunFolders& folders, const ResolvedFile& file,
                      const platform::FileStatus* read = nullptr);

// The message of a file that another program opened for writing while it was
// converted (its read lease broke).
inline constexpr const char* kOpenedForWriting =
    "%s was opened for writing by another program during the conversion and was left as it is";

// Takes a read lease on the resolved file's read handle, for the whole of its
// conversion, so that another program's open for writing (a logger's) is
// noticed. Fails with "Cannot open file %s" when the file is open for
// writing elsewhere; returns false where no lease can be had, and the file is
// converted without one.
bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading,
                   const ResolvedFile& file);

// Calls `take` (a lease's taking) until it is refused for a reason other than
// the file's being in use, or that refusal has lasted a while; its status.
int RetriedWhileInUse(const std::function<int()>& take);

// Right before the replacement: fails with kOpenedForWriting when the lease
// taken on `reading` has been broken.
void VerifyLeaseHeld(platform::FileApi& files, platform::FileHandle reading,
                     const ResolvedFile& file);

// Whether the file open on `handle`, of the status `status` (the handle's,
// as the run took it), has the read-only attribute; its attributes then.
// None when it has not or they cannot be queried.
std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files,
                                                platform::FileHandle handle,
                                                const platform::FileStatus& status);

// The message of a file that another program had open when it was to be
// rewritten in place (its write lease was refused).
inline constexpr const char* kOpenElsewhere =
    "%s was open in another program when it was to be rewritten and was left as it is";

// Fails with kChangedDuringConversion unless the file open on `handle` has
// the size and modification time of `read` (what the conversion read) and,
// with `statusToo`, its change time as well: a writer without a lease leaves
// them behind.
void VerifyUnchanged(platform::FileApi& files, platform::FileHandle handle,
                     const ResolvedFile& file, const platform::FileStatus& read, bool statusToo);

// The name of the converted copy of the file of `identity` while the file is
// rewritten in place from it: a run stopped in the middle leaves it beside the
// cut-short file, and the next run finds it by the file's inode.
std::string RewriteCopyName(const platform::FileStatus& identity);

// Fails, naming the copy, when a complete converted copy of the file (left by
// a run stopped while it rewrote the file in place) lies in `folder`.
void RefuseUnfinishedRewrite(platform::FileApi& files, const RunFolders& folders,
                             std::size_t folder, const ResolvedFile& file);

// Creates a new file in `folder` under a name that nobody can foresee,
// stem-<16 hex digits>.txt, so that no other user can block it or plant
// something there first. No such name contains a name filter.
std::string CreateUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                                std::string_view stem, platform::OwnedFile& created);

// Creates a new file in `folder` under the first free name of the series
// stem.txt, stem-1.txt, ... starting at `attempt`; never opens a name that
// exists. Returns the name and sets `created` to the file's handle; `attempt`
// is left at the one after it, so that a group of files takes each name of
// the series once. No name of the series contains a name filter, so a run
// never picks them up as logs.
// At most `attempts` names are tried.
std::string CreateInSeries(platform::FileApi& files, platform::FileHandle folder,
                           std::string_view stem, int& attempt, platform::OwnedFile& created,
                           int attempts = 1000);

inline constexpr std::string_view kScratchStem = "temp";
inline constexpr std::string_view kReplacementStem = "temp-new";
