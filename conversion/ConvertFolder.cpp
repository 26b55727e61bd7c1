#include "conversion/ConvertFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/RunSteps.h"
#include "conversion/ScopedRemoval.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "platform/PathSeparator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Replacements are made durable in groups of at most this many files or
// bytes: one flush of the file system per group instead of one per file. The
// bytes bound how much scratch space the unrenamed copies take.
constexpr std::size_t kGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64 * 1024 * 1024;

// The folders in which the run creates replacements, each opened once, before
// the first file is written in it, so that its flush reports every write-back
// error of those files.
class RunFolders {
public:
    explicit RunFolders(platform::FileApi& files) : m_files(files) {}

    // The folder of `prefix` (a folder path ending in its separator), opened
    // on first use; it now holds a replacement not yet on disk.
    std::size_t Written(const std::string& prefix) {
        for (std::size_t at = 0; at < m_folders.size(); ++at) {
            if (m_folders[at].m_prefix == prefix) {
                m_folders[at].m_unsynced = true;
                return at;
            }
        }
        platform::FileHandle handle = 0;
        ThrowIfFailed(m_files.OpenFolder(prefix, handle));
        m_folders.push_back({prefix, platform::OwnedFile(m_files, handle), true, false});
        return m_folders.size() - 1;
    }

    // Puts every replacement written so far on disk.
    void SyncWritten() {
        for (Folder& folder : m_folders) {
            if (folder.m_unsynced) {
                ThrowIfFailed(m_files.SyncFileSystem(folder.m_handle.Handle()));
                folder.m_unsynced = false;
            }
        }
    }

    void Renamed(std::size_t folder) { m_folders[folder].m_renamed = true; }

    // Puts the renames (and deletions) done so far on disk.
    void SyncRenamed() {
        for (Folder& folder : m_folders) {
            if (folder.m_renamed) {
                ThrowIfFailed(m_files.SyncFolder(folder.m_handle.Handle()));
                folder.m_renamed = false;
            }
        }
    }

private:
    struct Folder {
        std::string m_prefix;
        platform::OwnedFile m_handle;
        bool m_unsynced;
        bool m_renamed;
    };
    platform::FileApi& m_files;
    std::vector<Folder> m_folders;
};

// A file whose conversion is finished but not yet in place: its replacement
// (none when its bytes are already right) waits for the group's flush.
struct PendingFile {
    std::size_t m_index;
    std::string m_name;
    FileReport m_report;
    std::string m_replacement; // empty: nothing to rename
    std::string m_target;
    std::size_t m_folder = 0;
};

// The files converted since the last flush, in list order. Finish() puts them
// on disk together and then renames them in order, so that a failure leaves
// the files before it converted and that file and those after it untouched.
// Replacements still waiting when the group ends are deleted.
class ReplacementGroup {
public:
    ReplacementGroup(platform::FileApi& files, RunFolders& folders, RunObserver* observer)
        : m_files(files), m_folders(folders), m_observer(observer) {
        m_pending.reserve(kGroupFiles);
    }
    ~ReplacementGroup() {
        for (const PendingFile& file : m_pending) {
            if (!file.m_replacement.empty()) {
                m_files.Delete(file.m_replacement); // nobody's but this run's
            }
        }
    }
    ReplacementGroup(const ReplacementGroup&) = delete;
    ReplacementGroup& operator=(const ReplacementGroup&) = delete;

    // Where the next replacement's name search starts: each name of the
    // series is taken once per group.
    int& NextAttempt() { return m_nextAttempt; }

    // Never fails: room for a whole group is reserved.
    void Add(PendingFile&& file, std::uint64_t bytes) noexcept {
        m_pending.push_back(std::move(file));
        m_bytes += bytes;
    }

    bool Full() const { return m_pending.size() >= kGroupFiles || m_bytes >= kGroupBytes; }

    void Finish() {
        m_folders.SyncWritten();
        for (std::size_t at = 0; at < m_pending.size(); ++at) {
            PendingFile& file = m_pending[at];
            if (!file.m_replacement.empty()) {
                ThrowIfFailed(m_files.Rename(file.m_replacement, file.m_target));
                file.m_replacement.clear();
                m_folders.Renamed(file.m_folder);
            }
            if (m_observer != nullptr) {
                m_observer->FileDone(file.m_index, file.m_name, file.m_report);
            }
        }
        m_pending.clear();
        m_bytes = 0;
        m_nextAttempt = 0;
    }

private:
    platform::FileApi& m_files;
    RunFolders& m_folders;
    RunObserver* m_observer;
    std::vector<PendingFile> m_pending;
    std::uint64_t m_bytes = 0;
    int m_nextAttempt = 0;
};

// The run's one scratch file, created when the first matching file comes and
// kept open, reused for every file, until the end of the run.
class ScratchFile {
public:
    explicit ScratchFile(platform::FileApi& files) : m_files(files), m_removal(files) {}

    // The handle, emptied and at its start; the file is created on first use.
    platform::FileHandle Empty(const std::string& folderPrefix) {
        if (!m_handle.IsOpen()) {
            int attempt = 0;
            m_path = CreateInSeries(folderPrefix, kScratchStem, attempt, [this](const auto& path) {
                platform::FileHandle handle = 0;
                ThrowIfFailed(m_files.CreateNew(path, handle));
                m_handle = platform::OwnedFile(m_files, handle);
            });
            m_removal.Arm(m_path);
            return m_handle.Handle();
        }
        ThrowIfFailed(m_files.Truncate(m_handle.Handle(), 0));
        Rewind();
        return m_handle.Handle();
    }
    void Rewind() { ThrowIfFailed(m_files.Seek(m_handle.Handle(), 0)); }
    const std::string& Path() const { return m_path; }

    // Releases and deletes the file now; neither outcome matters to any log.
    void Remove() {
        static_cast<void>(m_handle.Close());
        if (!m_path.empty()) {
            m_files.Delete(m_path);
            m_removal.Disarm();
        }
    }

private:
    platform::FileApi& m_files;
    ScopedRemoval m_removal;      // declared first: deletes after the release
    platform::OwnedFile m_handle; // released first
    std::string m_path;
};

// The open for writing that the rewrite needs: it fails exactly where writing
// the file would fail (still read-only, another user's file), and leaves the
// file as it is. Returns what the replacement must keep.
platform::FileStatus ProveWritable(platform::FileApi& files, const std::string& target) {
    platform::FileHandle handle = 0;
    ThrowIfFailed(files.OpenWriteExisting(target, handle));
    platform::OwnedFile opened(files, handle);
    platform::FileStatus status;
    ThrowIfFailed(files.StatusOf(opened.Handle(), status));
    ThrowIfFailed(opened.Close());
    return status;
}

class Run {
public:
    Run(platform::FileApi& files, const std::string& folder, RunObserver* observer)
        : m_files(files), m_prefix(folder + platform::PathSeparator()), m_scratch(files),
          m_folders(files), m_group(files, m_folders, observer) {
        m_part.reserve(kPartSize);
    }

    void ConvertFile(std::size_t index, const std::string& name, const EventPump& pumpEvents);

    // After the last file, or after a failure: the files converted so far
    // go into place and on disk.
    void Finish() {
        m_group.Finish();
        m_scratch.Remove();
        m_folders.SyncRenamed();
    }

private:
    void AddToGroup(PendingFile&& file, std::uint64_t bytes) {
        m_group.Add(std::move(file), bytes);
        if (m_group.Full()) {
            m_group.Finish();
        }
    }

    platform::FileApi& m_files;
    const std::string m_prefix;
    ScratchFile m_scratch;
    RunFolders m_folders;
    ReplacementGroup m_group;
    std::string m_part;
};

// Converts one file without a moment in which it is cut short: pass 1 copies
// it into the scratch file, pass 2 writes the result into a new file beside it
// (beside a symbolic link's target), which takes the original's owner and
// group where permitted, its permission bits and its extended attributes
// (ACLs included; those this process may not set, such as a security label,
// are left out). The group's flush puts it on disk and then renames it over
// the original. A failure anywhere leaves the original as it was. A file whose
// bytes are already right is left alone: no byte, owner or time of it changes.
// A hard-linked file is replaced like any other, so its other names keep the
// old bytes.
void Run::ConvertFile(std::size_t index, const std::string& name, const EventPump& pumpEvents) {
    ThrowIfInterrupted();
    const std::string path = m_prefix + name;
    FileReport report;
    if (const auto attributes = ReadOnlyAttributes(m_files, path)) {
        // A file that stays read-only fails the write test later, with the
        // system's reason.
        report.m_readOnlyCleared =
            m_files.SetAttributes(
                path, static_cast<std::uint16_t>(*attributes & ~platform::kAttributeReadOnly)) == 0;
    }
    report.m_endMarkerDropped = CheckReadable(m_files, path);
    pumpEvents();
    ThrowIfInterrupted();

    LineFile file(m_files);
    LineFile scratch(m_files);
    const platform::FileHandle scratchHandle = m_scratch.Empty(m_prefix);
    file.OpenRead(path);
    scratch.AttachForWriting(scratchHandle, m_scratch.Path());
    ConvertedLines lines(&scratch, report);
    SplitLines(file, lines, report, m_part);
    file.Close();
    scratch.Close();
    if (!report.BytesChange()) {
        AddToGroup({index, name, report, {}, {}}, 0);
        return;
    }

    ThrowIfInterrupted();
    m_scratch.Rewind();
    scratch.AttachForReading(scratchHandle, m_scratch.Path());
    std::string target = ReplacementTarget(m_files, path);
    const platform::FileStatus original = ProveWritable(m_files, target);
    const std::string targetPrefix = FolderPrefix(target);
    const std::size_t folder = m_folders.Written(targetPrefix);
    // Declared before the channel, so that the channel releases the file
    // before this deletes it.
    ScopedRemoval removal(m_files);
    LineFile replacement(m_files);
    std::string replacementPath =
        CreateInSeries(targetPrefix, kReplacementStem, m_group.NextAttempt(),
                       [&replacement](const std::string& path) { replacement.OpenWriteNew(path); });
    removal.Arm(replacementPath);
    replacement.AdoptMetadata(target, original);
    CopyRepairingTags(scratch, replacement, m_part);
    scratch.Close();
    replacement.Close();

    PendingFile pending{index, name, report, std::move(replacementPath), std::move(target), folder};
    removal.Disarm();
    AddToGroup(std::move(pending), lines.Bytes());
}

} // namespace

void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents, RunObserver* observer) {
    RunningFlag running;
    const MatchingNames matching(names);
    // Scratch files exist only while files are converted, so a run in which
    // nothing matches creates and deletes nothing at all.
    Run run(platform::Files(), folder, observer);
    try {
        for (std::size_t at = 0; at < matching.Count(); ++at) {
            const std::size_t index = matching.IndexAt(at);
            progress.SetPosition(static_cast<int>(index));
            pumpEvents();
            run.ConvertFile(index, matching.NameAt(at), pumpEvents);
        }
    } catch (...) {
        // The files before the failing (or interrupted) one go into place all
        // the same; a failure in doing so is the one reported.
        run.Finish();
        throw;
    }
    run.Finish();
}
