#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "replacement/RunFolders.h"

#include <cstddef>
#include <string>

namespace replacement {

// The message of a file that cannot be opened (or is no longer the file
// listed when it is opened).
inline constexpr const char* kCannotOpenFile = "Cannot open file %s";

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
// run would write, on that owner's word, a file that owner may not write. Links further along the
// path it leads to are followed as the system resolves them: the trusted link's owner chose that
// path. Fails with "Cannot open file %s" when it is missing, may not be reached or is not a regular
// file (nothing is opened, so nothing can block), and with IoError for any other refusal.
ResolvedFile Resolve(platform::FileApi& files, RunFolders& folders, const std::string& prefix,
                     const std::string& name);

// Whether the run takes the word of `owner` (of a link to the file, of a file
// beside it) about the resolved file: root, the user running the run, or
// the file's own owner.
bool TrustedOwner(platform::FileApi& files, std::uint64_t owner, const ResolvedFile& file);

// Whether two statuses are of one file: the same device and inode.
bool SameFile(const platform::FileStatus& a, const platform::FileStatus& b);

enum class Access { Read, WriteTest };

// Opens the resolved file again, never following a link and never blocking,
// and makes sure that the handle holds that very file (a regular file of the
// same device and inode); fails with kChangedDuringConversion otherwise, with
// "Cannot open file %s" when it is gone, may not be opened for reading or is
// being written elsewhere, and with IoError for any other refusal (a refused
// write test among them: see FailWriteTest). An open refused because another
// program holds the file is tried again for a moment first: on Linux the open
// itself asks that program to give up its lease.
// `found` (if given) takes the handle's status, as the check found it.
platform::OwnedFile OpenVerified(platform::FileApi& files, const RunFolders& folders,
                                 const ResolvedFile& file, Access access,
                                 platform::FileStatus* found = nullptr);

// The message of a file that another program had open, so that it could not
// be written: a lease of that program's refused the open for writing or the
// write lease (Linux), or its handle shares no writing (Windows).
inline constexpr const char* kOpenElsewhere =
    "%s was open in another program when it was to be rewritten and was left as it is";

// Fails for `status`, the refusal of the file's write test: with
// kOpenElsewhere when another program holds the file, with IoError otherwise.
[[noreturn]] void FailWriteTest(int status, const std::string& path);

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

// Fails with kChangedDuringConversion unless the file open on `handle` has
// the size, modification time and change time of `read` (what the conversion
// read): a writer without a lease leaves them behind.
void VerifyUnchanged(platform::FileApi& files, platform::FileHandle handle,
                     const ResolvedFile& file, const platform::FileStatus& read);

} // namespace replacement
