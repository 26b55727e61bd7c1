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
    return path == tree || (tree == "/" ? !path.empty() && path[0] == '/'
                                        : path.compare(0, tree.size() + 1, tree + '/') == 0);
}

// Kernel trees: whatever is mounted there is the system's, never the user's.
bool IsKernelTree(const std::string& mountPoint) {
    return IsAtOrBelow(mountPoint, "/proc") || IsAtOrBelow(mountPoint, "/sys") ||
           IsAtOrBelow(mountPoint, "/dev");
}

// Where a user mounts or finds a volume of their own: removable media
// (udisks mounts under /media/<user> or /run/media/<user>), /mnt, and the
// home folder, with every mount that holds it or lies in it.
bool IsUserPlace(const std::string& mountPoint, const std::string& home) {
    if (IsAtOrBelow(mountPoint, "/media") || IsAtOrBelow(mountPoint, "/mnt") ||
        IsAtOrBelow(mountPoint, "/run/media")) {
        return true;
    }
    return home.size() > 1 && home[0] == '/' &&
           (IsAtOrBelow(home, mountPoint) || IsAtOrBelow(mountPoint, home));
}

// The system's own trees: runtime state (/run: session folders, document
// portals, gvfs), start-up files, snap packages, installed software and its
// state. Their files are reached through the root where a user wants them.
bool IsSystemTree(const std::string& mountPoint) {
    static const char* const trees[] = {"/run", "/boot", "/efi", "/snap",
                                        "/var", "/usr",  "/opt", "/etc"};
    for (const char* tree : trees) {
        if (IsAtOrBelow(mountPoint, tree)) {
            return true;
        }
    }
    return false;
}

// A hidden folder on the way (/.snapshots, an AppImage's /tmp/.mount_x, a
// container's layers under ~/.local) is nobody's volume to open.
bool HasHiddenComponent(const std::string& mountPoint) {
    return mountPoint.find("/.") != std::string::npos;
}

// The layers and images of containers and of snap or live systems, and FUSE
// views of the system's own state: never a volume of their own.
bool IsLayerOrImage(const std::string& type) {
    static const std::set<std::string> types = {
        "overlay",       "fuse.fuse-overlayfs", "aufs",        "squashfs",       "erofs",
        "fuse.snapfuse", "fuse.lxcfs",          "fuse.portal", "fuse.gvfsd-fuse"};
    return types.count(type) != 0;
}

// Memory file systems: the system's scratch space (a tmpfs /tmp) unless a
// user mounted one in a place of their own.
bool IsMemory(const std::string& type) {
    return type == "tmpfs" || type == "ramfs";
}

// A volume that a user opens: the root, a volume in a user's place or a
// network share anywhere, or a real file system outside the system's trees
// (a data partition at /data).
bool IsUsersVolume(const std::string& mountPoint, const std::string& type,
                   const std::string& home) {
    if (mountPoint == "/") {
        return true;
    }
    if (PseudoFileSystems().count(type) != 0 || IsKernelTree(mountPoint) ||
        HasHiddenComponent(mountPoint) || IsLayerOrImage(type)) {
        return false;
    }
    if (IsUserPlace(mountPoint, home) || IsNetworkFileSystem(type)) {
        return true;
    }
    return !IsSystemTree(mountPoint) && !IsMemory(type);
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

std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo, const std::string& home,
                                         const LabelLookup& labelOf, const FolderCheck& isFolder) {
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
        if (mountPoint.empty() || mountPoint[0] != '/' || !IsUsersVolume(mountPoint, type, home)) {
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
    const char* home = std::getenv("HOME");
    std::vector<Volume> volumes = VolumesFromMountInfo(
        text.str(), home != nullptr ? home : "",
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
        if (IsAtOrBelow(folder, mountPoint) &&
            (best < 0 || mountPoint.size() > volumes[best].mountPoint.size())) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace platform
