#include "conversion/ConvertFolder.h"

#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/NameFilter.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/ScopedRemoval.h"
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/PathSeparator.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kAlreadyRunning = "A conversion is already running";

constexpr std::string_view kRecordTag = "QSO;";
constexpr char kRepairedTagEnd = ':';
constexpr char kLf = '\n';

// The scratch file keeps its classic name when the folder has no such file;
// otherwise the first free name of the series is taken. The replacement file
// is written beside the file that it replaces. No name of either series
// contains a name filter, so a run never picks them up as logs.
constexpr const char* kScratchName = "temp";
constexpr const char* kReplacementName = "temp-new";
constexpr const char* kScratchExtension = ".txt";
constexpr int kNameAttempts = 1000;

// Records are copied in parts of at most this size: a file without any CR is
// one record, and the run never holds a whole one.
constexpr std::size_t kPartSize = 64 * 1024;

// One run at a time in the whole process: the event pump lets the user start
// another from inside a running one.
bool g_running = false;

class RunningFlag {
public:
    RunningFlag() {
        if (g_running) {
            throw std::runtime_error(kAlreadyRunning);
        }
        g_running = true;
    }
    ~RunningFlag() { g_running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// Creates a new file for `channel` in the folder that `prefix` ends with
// (its separator included), under the first free name of a series, and arms
// `removal` with it. Never opens a file that exists.
void CreateUnique(LineFile& channel, const std::string& prefix, const char* stem,
                  ScopedRemoval& removal) {
    for (int attempt = 0;; ++attempt) {
        std::string path = prefix + stem;
        if (attempt > 0) {
            path += '-';
            path += std::to_string(attempt);
        }
        path += kScratchExtension;
        try {
            channel.OpenWriteNew(path);
            removal.Arm(path);
            return;
        } catch (const IoError& error) {
            if (!platform::IsFileExistsStatus(error.Status()) || attempt + 1 >= kNameAttempts) {
                throw;
            }
        }
    }
}

// The file that the conversion replaces: the path itself, or for a symbolic
// link the file it leads to, so that the link stays a link.
std::string ReplacementTarget(platform::FileApi& files, const std::string& path) {
    platform::FileStatus status;
    if (const int failure = files.Status(path, false, status)) {
        throw IoError(failure);
    }
    std::string target = path;
    if (status.isSymbolicLink) {
        if (const int failure = files.ResolvePath(path, target)) {
            throw IoError(failure);
        }
    }
    return target;
}

// The open for writing that the conversion's rewrite needs: it fails exactly
// where writing the file would fail (still read-only, another user's file),
// and leaves the file as it is. Returns what the replacement must keep.
platform::FileStatus ProveWritable(platform::FileApi& files, const std::string& target) {
    platform::FileHandle handle = 0;
    if (const int failure = files.OpenWriteExisting(target, handle)) {
        throw IoError(failure);
    }
    platform::FileStatus status;
    const int statusFailure = files.StatusOf(handle, status);
    const int closeFailure = files.Close(handle);
    if (statusFailure != 0 || closeFailure != 0) {
        throw IoError(statusFailure != 0 ? statusFailure : closeFailure);
    }
    return status;
}

std::string FolderPrefix(const std::string& path) {
    const std::size_t last = path.rfind(platform::PathSeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Pass 1: the file, split at every line end and at every LF, with CR LF line
// ends, into the scratch channel.
void CopySplittingLines(LineFile& file, LineFile& scratch, std::string& part) {
    do {
        bool ended;
        do {
            part.clear();
            ended = file.ReadRecordPart(part, kPartSize);
            std::string_view rest = part;
            for (std::size_t lf; (lf = rest.find(kLf)) != std::string_view::npos;) {
                scratch.WriteText(rest.substr(0, lf));
                scratch.WriteLineEnd();
                rest.remove_prefix(lf + 1);
            }
            scratch.WriteText(rest);
        } while (!ended);
        file.SkipLineEnd();
        scratch.WriteLineEnd();
    } while (!file.AtEnd());
}

// Pass 2: the scratch file's lines into the replacement, repairing the tag.
void CopyRepairingTags(LineFile& scratch, LineFile& file, std::string& part) {
    do {
        part.clear();
        bool ended = scratch.ReadRecordPart(part, kPartSize);
        if (part.compare(0, kRecordTag.size(), kRecordTag) == 0) {
            part[kRecordTag.size() - 1] = kRepairedTagEnd;
        }
        file.WriteText(part);
        while (!ended) {
            part.clear();
            ended = scratch.ReadRecordPart(part, kPartSize);
            file.WriteText(part);
        }
        scratch.SkipLineEnd();
        file.WriteLineEnd();
    } while (!scratch.AtEnd());
}

// Converts one file without a moment in which it is cut short: pass 1 copies
// it into a scratch file, pass 2 writes the result into a new file beside it
// (beside a symbolic link's target), which takes the original's owner and
// group where permitted, its permission bits and its extended attributes
// (ACLs included; those this process may not set, such as a security label,
// are left out), goes to disk and then replaces the original by a rename.
// A failure anywhere leaves the original as it was.
// A hard-linked file is replaced like any other, so its other names keep the
// old bytes: rewriting it in place would keep the link but would reopen the
// very window in which a failure leaves the file half written.
void ConvertFile(platform::FileApi& files, const std::string& folderPrefix, const std::string& path,
                 std::string& part) {
    // Declared before the channels so that the channels release their files
    // before these delete them.
    ScopedRemoval scratchRemoval(files);
    ScopedRemoval replacementRemoval(files);
    LineFile file(files);
    LineFile scratch(files);

    file.OpenRead(path);
    CreateUnique(scratch, folderPrefix, kScratchName, scratchRemoval);
    CopySplittingLines(file, scratch, part);
    file.Close();
    scratch.Close();

    scratch.OpenRead(scratch.Name());
    const std::string target = ReplacementTarget(files, path);
    const platform::FileStatus original = ProveWritable(files, target);
    CreateUnique(file, FolderPrefix(target), kReplacementName, replacementRemoval);
    file.AdoptMetadata(target, original);
    CopyRepairingTags(scratch, file, part);
    scratch.Close();
    file.SyncToDisk();
    file.Close();
    if (const int failure = files.Rename(file.Name(), target)) {
        throw IoError(failure);
    }
    replacementRemoval.Disarm();
}

} // namespace

void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents) {
    RunningFlag running;
    platform::FileApi& files = platform::Files();

    // The names are taken once, at the start: the event pump may re-read the
    // caller's list (another folder, for one) while the run goes on.
    std::vector<std::pair<std::size_t, std::string>> matching;
    const std::size_t count = names.Count();
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = names.Name(i);
        if (MatchesNameFilters(name)) {
            matching.emplace_back(i, std::move(name));
        }
    }

    // Scratch files live only while their file is converted, so a run in
    // which nothing matches creates and deletes nothing at all.
    const std::string folderPrefix = folder + platform::PathSeparator();
    std::string part;
    part.reserve(kPartSize);
    for (const auto& [index, name] : matching) {
        progress.SetPosition(static_cast<int>(index));
        pumpEvents();
        ThrowIfInterrupted();
        const std::string path = folderPrefix + name;

        // A file whose attributes cannot be queried (it vanished) is left to
        // the readability check, which names it; no setting is tried.
        std::uint16_t attributes = 0;
        if (files.GetAttributes(path, attributes) == 0 &&
            (attributes & platform::kAttributeReadOnly) != 0) {
            // Ignored on purpose: a file that stays read-only fails the open
            // for writing later, with the system's reason.
            files.SetAttributes(
                path, static_cast<std::uint16_t>(attributes & ~platform::kAttributeReadOnly));
        }
        CheckReadable(files, path);
        pumpEvents();
        ConvertFile(files, folderPrefix, path, part);
    }
}
