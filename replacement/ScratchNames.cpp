#include "replacement/ScratchNames.h"

#include "platform/ErrorStatus.h"
#include "platform/IoError.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>

namespace replacement {

namespace {

constexpr std::string_view kExtension = ".txt";
constexpr std::string_view kRewriteCopyStart = "temp-rewrite-";

// The processor's random generator (RDRAND) where it has one, the library's
// default source otherwise. That default may be RDSEED, which under a run's
// pace of names runs dry and spins: a quarter of a run of tiny logs went there.
std::random_device& NameRandomness() {
    static const std::unique_ptr<std::random_device> device = [] {
        try {
            return std::make_unique<std::random_device>("rdrand");
        } catch (const std::exception&) {
            return std::make_unique<std::random_device>();
        }
    }();
    return *device;
}

// Calls `make` with `name` (a new name where empty) until it makes a file of
// that name, which `name` then holds: a name taken by chance is tried again
// with another; a few in a row are no chance.
template <typename Make>
void MakeUnforeseeable(std::string_view stem, std::string& name, const Make& make) {
    for (int attempt = 0;; ++attempt) {
        if (name.empty()) {
            name = UnforeseeableName(stem);
        }
        const int status = make(name);
        if (status == 0) {
            return;
        }
        if (!platform::IsFileExistsStatus(status) || attempt + 1 >= 4) {
            platform::ThrowIfFailed(status);
        }
        name.clear();
    }
}

} // namespace

std::string ScratchFileName() {
    return std::string(kScratchStem) + std::string(kExtension);
}

std::string RewriteCopyName(const platform::FileStatus& identity) {
    return std::string(kRewriteCopyStart) + std::to_string(identity.inode) +
           std::string(kExtension);
}

void RefuseListedUnfinishedRewrite(platform::FileApi& files, RunFolders& folders,
                                   std::size_t folder, const ResolvedFile& file) {
    if (folders.MayHoldName(folder, std::string(kRewriteCopyStart),
                            RewriteCopyName(file.m_identity))) {
        RefuseUnfinishedRewrite(files, folders, folder, file);
    }
}

void RefuseUnfinishedRewrite(platform::FileApi& files, const RunFolders& folders,
                             std::size_t folder, const ResolvedFile& file) {
    const std::string copy = RewriteCopyName(file.m_identity);
    platform::FileStatus found;
    if (files.StatusAt(folders.Handle(folder), copy, found) == 0 &&
        found.kind == platform::FileKind::Regular) {
        const std::string where = folders.Prefix(folder) + copy;
        if (TrustedOwner(files, found.owner, file)) {
            throw std::runtime_error(file.m_path +
                                     " was left cut short by a run stopped while it rewrote it "
                                     "in place, and was left as it is: its complete converted "
                                     "copy is " +
                                     where);
        }
        // Anyone who may write the folder could have put it there: the
        // name is refused all the same, but not vouched for.
        throw std::runtime_error(file.m_path + " was left as it is: " + where +
                                 ", the name of the copy that a run stopped while it rewrote "
                                 "the log in place leaves, is another user's file; only that "
                                 "user can tell whether it is such a copy");
    }
}

std::string UnforeseeableName(std::string_view stem) {
    // The system's own randomness for every name: a generator seeded once
    // could be foreseen from the names it gave before.
    std::random_device& device = NameRandomness();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t number = (std::uint64_t{device()} << 32) ^ device();
    std::string name(stem);
    name += '-';
    for (int digit = 0; digit < 16; ++digit, number >>= 4) {
        name += kDigits[number & 15];
    }
    name += kExtension;
    return name;
}

std::string CreateUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                                std::string_view stem, platform::OwnedFile& created) {
    std::string name;
    MakeUnforeseeable(stem, name, [&](const std::string& tried) {
        platform::FileHandle handle = 0;
        const int status = files.CreateNewAt(folder, tried, handle);
        if (status == 0) {
            created = platform::OwnedFile(files, handle);
        }
        return status;
    });
    return name;
}

void LinkUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                       platform::FileHandle handle, std::string_view stem, std::string& name) {
    MakeUnforeseeable(
        stem, name, [&](const std::string& tried) { return files.LinkAt(handle, folder, tried); });
}

} // namespace replacement
