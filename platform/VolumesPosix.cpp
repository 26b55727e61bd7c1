#include "platform/Volumes.h"

#include "platform/MountInfoPosix.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace platform {

namespace {

constexpr const char* kMountTable = "/proc/self/mountinfo";
constexpr const char* kLabelFolder = "/dev/disk/by-label";

// File systems that hold no user files: the kernel's views and bookkeeping.
const std::set<std::string>& PseudoFileSystems() {
    static const std::set<std::string> types = {
        "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
        "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
        "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs",
    };
    return types;
}

// Network file systems: their source is the network name shown as label.
bool IsNetworkFileSystem(const std::string& type) {
    static const std::set<std::string> types = {"nfs",   "nfs4",       "cifs", "smb3",
                                                "smbfs", "fuse.sshfs", "afs",  "9p"};
    return types.count(type) != 0;
}

// File systems served by another process or machine: a look at them waits
// for an answer that a stopped FUSE daemon or an unreachable server never
// gives. fuseblk (NTFS and exFAT sticks) has a daemon too.
bool MayNotAnswer(const std::string& type) {
    static const std::set<std::string> types = {"afs",   "ceph", "cifs",    "smb3",
                                                "smbfs", "9p",   "virtiofs"};
    return types.count(type) != 0 || type.rfind("fuse", 0) == 0 || type.rfind("nfs", 0) == 0;
}

bool IsAtOrBelow(const std::string& path, const std::string& tree) {
    return path == tree || path.compare(0, tree.size() + 1, tree + '/') == 0;
}

// Kernel trees: whatever is mounted there is the system's, not the user's.
// Memory file systems under /run hold runtime state; real ones there (removable
// media under /run/media) are the user's.
bool IsSystemMount(const std::string& mountPoint, const std::string& type) {
    if (IsAtOrBelow(mountPoint, "/proc") || IsAtOrBelow(mountPoint, "/sys") ||
        IsAtOrBelow(mountPoint, "/dev")) {
        return true;
    }
    return (type == "tmpfs" || type == "ramfs") && IsAtOrBelow(mountPoint, "/run");
}

// Undoes the octal escapes (\040 for a space) of the mount table.
std::string UnescapeMountField(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

// Undoes udev's escapes (\x20 for a space) of a label link's name.
std::string UnescapeLabel(const std::string& name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
            const std::string digits = name.substr(i + 2, 2);
            if (digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                text += static_cast<char>(std::stoi(digits, nullptr, 16));
                i += 3;
                continue;
            }
        }
        text += name[i];
    }
    return text;
}

std::string CanonicalDevice(const std::string& path) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

// The labels udev publishes, by the device they name.
std::map<std::string, std::string> ReadLabels() {
    std::map<std::string, std::string> labels;
    std::error_code error;
    for (std::filesystem::directory_iterator it(kLabelFolder, error), end; !error && it != end;
         it.increment(error)) {
        labels[CanonicalDevice(it->path().string())] =
            UnescapeLabel(it->path().filename().string());
    }
    return labels;
}

} // namespace

std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo, const LabelLookup& labelOf,
                                         const FolderCheck& isFolder) {
    // A later mount over the same point hides the earlier one.
    std::map<std::string, Volume> byMountPoint;
    std::istringstream lines(mountInfo);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::istringstream fields(line);
        std::vector<std::string> before;
        std::string field;
        while (fields >> field && field != "-") {
            before.push_back(field);
        }
        std::string type;
        std::string source;
        if (before.size() < 6 || !(fields >> type)) {
            continue;
        }
        fields >> source;
        const std::string mountPoint = UnescapeMountField(before[4]);
        if (mountPoint.empty() || mountPoint[0] != '/' || PseudoFileSystems().count(type) != 0 ||
            IsSystemMount(mountPoint, type)) {
            byMountPoint.erase(mountPoint);
            continue;
        }
        if (isFolder && !MayNotAnswer(type) && !isFolder(mountPoint)) {
            byMountPoint.erase(mountPoint);
            continue;
        }
        source = UnescapeMountField(source);
        Volume volume{mountPoint, IsNetworkFileSystem(type) ? source
                                  : labelOf                 ? labelOf(source)
                                                            : std::string()};
        byMountPoint[mountPoint] = std::move(volume);
    }
    std::vector<Volume> volumes;
    for (auto& entry : byMountPoint) {
        volumes.push_back(std::move(entry.second));
    }
    return volumes;
}

std::vector<Volume> ListVolumes() {
    std::ifstream table(kMountTable);
    if (!table.is_open()) {
        return {Volume{"/", ""}};
    }
    std::ostringstream text;
    text << table.rdbuf();
    const std::map<std::string, std::string> labels = ReadLabels();
    std::vector<Volume> volumes = VolumesFromMountInfo(
        text.str(),
        [&labels](const std::string& source) {
            // Labels are those of block devices, all under /dev. Any other
            // source (an archive or image file mounted through FUSE) may lie
            // on a mount that no longer answers, and is not looked at.
            if (source.rfind("/dev/", 0) != 0) {
                return std::string();
            }
            const auto found = labels.find(CanonicalDevice(source));
            return found == labels.end() ? std::string() : found->second;
        },
        // A mount point that cannot even be examined stays listed: it fails
        // when it is entered.
        [](const std::string& mountPoint) {
            struct stat status {};
            return stat(mountPoint.c_str(), &status) != 0 || S_ISDIR(status.st_mode);
        });
    // The root holds every folder, so every start-up folder has a drive.
    if (volumes.empty() || volumes.front().mountPoint != "/") {
        volumes.insert(volumes.begin(), Volume{"/", ""});
    }
    return volumes;
}

std::string VolumeName(const Volume& volume) {
    return volume.mountPoint;
}

int FindVolume(const std::vector<Volume>& volumes, const std::string& folder) {
    int best = -1;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& mountPoint = volumes[i].mountPoint;
        const bool holds = mountPoint == "/" ? (!folder.empty() && folder[0] == '/')
                                             : IsAtOrBelow(folder, mountPoint);
        if (holds && (best < 0 || mountPoint.size() > volumes[best].mountPoint.size())) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace platform
