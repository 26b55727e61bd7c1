#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace replacement {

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
    // Whether files made in the folder may be renamed and deleted again
    // (FileApi::RemovalAllowedIn), asked once.
    bool AllowsRemoval(std::size_t folder);
    // Whether `file`, open in the folder, may carry Windows attributes
    // (platform::FolderFileSystem): the folder's file system is asked once,
    // on its handle; a file on another device than its folder (a file
    // mounted over its name) is taken to be able to.
    bool MayHoldWindowsAttributes(std::size_t folder, const platform::FileStatus& file);
    // Whether `file` may have `chattr` flags, asked as the question above.
    bool MayHoldFileFlags(std::size_t folder, const platform::FileStatus& file);
    // Whether a file made in the folder takes an ACL from it
    // (platform::FolderFileSystem), asked with the question above.
    bool GivesDefaultAcl(std::size_t folder);
    // Whether what is written in the folder outlasts the machine's power
    // (platform::FolderFileSystem), asked with the questions above.
    bool Durable(std::size_t folder);
    // Whether `name`, which starts with `start`, may be in the folder: the
    // names of that start are listed once, on the first question (one start
    // per run); where the folder cannot be listed, any name may be there.
    // The run's own copies come and go under other names, so the listing
    // stands for the run; a name that a run stopped elsewhere left meanwhile
    // is found by the exact look that a rewrite in place makes first.
    bool MayHoldName(std::size_t folder, const std::string& start, const std::string& name);

private:
    enum class Removal { Unknown, Allowed, Refused };

    const platform::FolderFileSystem& FileSystem(std::size_t folder);
    // Whether `file` may hold what `kind` says the folder's file system
    // holds: a file on another device than its folder is taken to.
    bool MayHold(std::size_t folder, const platform::FileStatus& file,
                 bool platform::FolderFileSystem::*kind);

    platform::FileApi& m_files;
    std::vector<std::string> m_prefixes;
    std::vector<platform::OwnedFile> m_handles;
    std::vector<Removal> m_removal;
    std::vector<std::optional<platform::FolderFileSystem>> m_fileSystems;
    struct Listing {
        bool m_made = false;
        bool m_complete = false;          // false: the folder could not be listed
        std::vector<std::string> m_names; // sorted
    };
    std::vector<Listing> m_listings;
};

} // namespace replacement
