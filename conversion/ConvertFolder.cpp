#include "conversion/ConvertFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/FolderInUse.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/RunSteps.h"
#include "conversion/ScopedRemoval.h"
#include "conversion/WorkPump.h"
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "platform/PathSeparator.h"
#include "platform/ProcessLimits.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Replacements are made durable in groups of at most this many files or
// bytes: one flush of the file system per group instead of one per file. The
// bytes bound how much scratch space the unrenamed copies take.
constexpr std::size_t kGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64 * 1024 * 1024;
// Descriptors that the run keeps beside its group's: its folders, the scratch
// file, the file in hand with its write test and its copy, the two of an
// in-place rewrite, and room for what a window system opens meanwhile.
constexpr std::size_t kRunDescriptors = 16;

// Each file of a group holds its read handle (and lease) up to its
// replacement, so a group holds no more files than the process may open.
std::size_t GroupFiles() {
    const std::size_t room = platform::OpenFileRoom();
    return room > kRunDescriptors + 1 ? std::min(kGroupFiles, room - kRunDescriptors) : 1;
}

// Which of the run's folders have had renames (and deletions) since their
// last flush.
class FolderFlushes {
public:
    FolderFlushes(platform::FileApi& files, const RunFolders& folders)
        : m_files(files), m_folders(folders) {}

    void Renamed(std::size_t folder) {
        if (m_renamed.size() <= folder) {
            m_renamed.resize(folder + 1);
        }
        m_renamed[folder] = true;
    }

    // Puts the renames (and deletions) done so far on disk.
    void SyncRenamed() {
        for (std::size_t folder = 0; folder < m_renamed.size(); ++folder) {
            if (m_renamed[folder]) {
                ThrowIfFailed(m_files.SyncFolder(m_folders.Handle(folder)));
                m_renamed[folder] = false;
            }
        }
    }

private:
    platform::FileApi& m_files;
    const RunFolders& m_folders;
    std::vector<bool> m_renamed;
};

// A file whose conversion is finished but not yet in place: its replacement
// (none when its bytes are already right) waits for the group's flush.
struct PendingFile {
    std::size_t m_index;
    std::string m_name;
    FileReport m_report;
    ResolvedFile m_file;
    std::string m_replacement;     // the converted copy; empty: nothing to replace
    platform::OwnedFile m_copy;    // the copy, held open for the group's flush
    platform::OwnedFile m_reading; // holds the read lease, if any, up to the rename
    bool m_leased = false;
    std::size_t m_copyFolder = 0; // where the copy lies: the file's folder unless that
                                  // may not be written
    bool m_inPlace = false;       // a rename would lose something: rewrite in place
    std::optional<NotText> m_notText = std::nullopt; // set: skipped, left as it was
};

// Copies in blocks of this size when a file is rewritten in place.
constexpr std::size_t kCopyBlock = 64 * 1024;

// The files converted since the last flush, in list order. Finish() puts them
// on disk together and then renames them in order, each only while its name
// still names the file that was read, so that a failure leaves the files
// before it converted and that file and those after it untouched.
// Replacements still waiting when the group ends are deleted.
class ReplacementGroup {
public:
    ReplacementGroup(platform::FileApi& files, const RunFolders& folders, FolderFlushes& flushes,
                     WorkPump& pump, RunObserver* observer)
        : m_files(files), m_folders(folders), m_flushes(flushes), m_pump(pump),
          m_observer(observer), m_groupFiles(GroupFiles()) {
        m_pending.reserve(m_groupFiles);
    }
    ~ReplacementGroup() { Abandon(); }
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

    bool Full() const { return m_pending.size() >= m_groupFiles || m_bytes >= kGroupBytes; }

    // Whether the file of `identity` (another name of it, or a link to it)
    // waits here for its replacement, with its lease held.
    bool Replaces(const platform::FileStatus& identity) const {
        for (const PendingFile& pending : m_pending) {
            if (!pending.m_replacement.empty() && SameFile(pending.m_file.m_identity, identity)) {
                return true;
            }
        }
        return false;
    }

    void Finish() {
        FlushCopies();
        for (PendingFile& pending : m_pending) {
            if (!pending.m_replacement.empty()) {
                try {
                    Replace(pending);
                } catch (...) {
                    if (m_observer != nullptr) {
                        m_observer->ReplacementFailed(pending.m_index, pending.m_name);
                    }
                    // This file and those after it keep their bytes: the
                    // run's closing Finish() must neither retry them nor
                    // report the files before it again.
                    Abandon();
                    throw;
                }
            }
            if (m_observer != nullptr && pending.m_notText) {
                m_observer->FileSkipped(pending.m_index, pending.m_name, *pending.m_notText);
            } else if (m_observer != nullptr) {
                m_observer->FileDone(pending.m_index, pending.m_name, pending.m_report);
            }
            m_pump.PumpIfDue();
        }
        Clear();
    }

private:
    // Puts the group's copies on disk, one flush for them all and only for
    // them: another program's unwritten data is not this run's to wait for.
    // Each copy is then released, with its status, before any rename.
    void FlushCopies() {
        std::vector<platform::FileHandle> copies;
        copies.reserve(m_pending.size());
        for (const PendingFile& pending : m_pending) {
            if (pending.m_copy.IsOpen()) {
                copies.push_back(pending.m_copy.Handle());
            }
        }
        try {
            if (!copies.empty()) {
                // A flush may take a while: the window is drawn and answers
                // right up to it, while it waits, and right after it.
                m_pump.Pump();
                ThrowIfFailed(m_files.FlushFiles(copies, [this] { m_pump.PumpIfDue(); }));
                m_pump.Pump();
            }
            for (PendingFile& pending : m_pending) {
                if (pending.m_copy.IsOpen()) {
                    ThrowIfFailed(pending.m_copy.Close());
                }
            }
        } catch (...) {
            // A write-back error is told once: a second flush could find
            // nothing to report about a copy that never reached the disk.
            // No file of the group is replaced.
            Abandon();
            throw;
        }
    }

    // Deletes the replacements still waiting and empties the group.
    void Abandon() noexcept {
        for (PendingFile& file : m_pending) {
            static_cast<void>(file.m_copy.Close()); // dropped with the copy
            if (!file.m_replacement.empty()) {
                // Nobody's but this run's.
                m_files.DeleteAt(m_folders.Handle(file.m_copyFolder), file.m_replacement);
            }
        }
        Clear();
    }
    void Clear() noexcept {
        m_pending.clear();
        m_bytes = 0;
        m_nextAttempt = 0;
    }

    // Puts the converted copy in the file's place: by a rename where that
    // loses nothing, otherwise (and where the folder refuses the rename) by
    // rewriting the file itself from the copy, which keeps its inode, its
    // other names, its owner and its ACLs.
    void Replace(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        if (pending.m_leased) {
            VerifyLeaseHeld(m_files, pending.m_reading.Handle(), file);
        }
        VerifyStillNamed(m_files, m_folders, file);
        bool inPlace = pending.m_inPlace;
        if (!inPlace) {
            const int refusal = m_files.RenameAt(m_folders.Handle(file.m_folder),
                                                 pending.m_replacement, file.m_name);
            // A sticky folder refuses to replace another user's file.
            inPlace = refusal == platform::kStatusAccessDenied;
            if (!inPlace) {
                ThrowIfFailed(refusal);
            }
        }
        if (inPlace) {
            RewriteInPlace(pending);
        }
        pending.m_replacement.clear();
        static_cast<void>(pending.m_reading.Close()); // a read handle
        m_flushes.Renamed(pending.m_copyFolder);
    }

    // The copy is on disk (the group's flush) and stays there until the file
    // rewritten from it is on disk too: a crash meanwhile leaves it complete
    // beside the log, and a failure says where it is.
    void RewriteInPlace(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        // This process's own open for writing would break its read lease.
        static_cast<void>(pending.m_reading.Close());
        platform::OwnedFile writing = OpenVerified(m_files, m_folders, file, Access::WriteTest);
        const platform::FileHandle copyFolder = m_folders.Handle(pending.m_copyFolder);
        platform::FileHandle handle = 0;
        ThrowIfFailed(m_files.OpenReadAt(copyFolder, pending.m_replacement, handle));
        platform::OwnedFile copy(m_files, handle);
        try {
            ThrowIfFailed(m_files.Truncate(writing.Handle(), 0));
            std::vector<char> block(kCopyBlock);
            for (;;) {
                std::size_t done = 0;
                ThrowIfFailed(m_files.Read(copy.Handle(), block.data(), block.size(), done));
                if (done == 0) {
                    break;
                }
                ThrowIfFailed(m_files.Write(writing.Handle(), block.data(), done));
            }
            ThrowIfFailed(m_files.SyncToDisk(writing.Handle()));
            ThrowIfFailed(writing.Close());
        } catch (const std::exception& failure) {
            // The copy is the whole converted text: it stays.
            const std::string copyPath =
                m_folders.Prefix(pending.m_copyFolder) + pending.m_replacement;
            pending.m_replacement.clear();
            throw std::runtime_error(std::string(failure.what()) + "; " + file.m_path +
                                     " may be cut short: its converted copy is " + copyPath);
        }
        static_cast<void>(copy.Close());
        m_files.DeleteAt(copyFolder, pending.m_replacement); // as a scratch file's
    }

    platform::FileApi& m_files;
    const RunFolders& m_folders;
    FolderFlushes& m_flushes;
    WorkPump& m_pump;
    RunObserver* m_observer;
    const std::size_t m_groupFiles;
    std::vector<PendingFile> m_pending;
    std::uint64_t m_bytes = 0;
    int m_nextAttempt = 0;
};

// The run's one scratch file, created in the chosen folder when the first
// matching file comes and kept open, reused for every file, until the end of
// the run.
class ScratchFile {
public:
    explicit ScratchFile(platform::FileApi& files) : m_files(files), m_removal(files) {}

    // The handle, emptied and at its start; the file is created on first use.
    platform::FileHandle Empty(platform::FileHandle folder) {
        if (!m_handle.IsOpen()) {
            int attempt = 0;
            m_name = CreateInSeries(m_files, folder, kScratchStem, attempt, m_handle);
            m_removal.Arm(folder, m_name);
            return m_handle.Handle();
        }
        ThrowIfFailed(m_files.Truncate(m_handle.Handle(), 0));
        Rewind();
        return m_handle.Handle();
    }
    void Rewind() { ThrowIfFailed(m_files.Seek(m_handle.Handle(), 0)); }
    const std::string& Name() const { return m_name; }

    // Releases and deletes the file now; neither outcome matters to any log.
    void Remove() {
        static_cast<void>(m_handle.Close());
        m_removal.RemoveNow();
    }

private:
    platform::FileApi& m_files;
    ScopedRemoval m_removal;      // declared first: deletes after the release
    platform::OwnedFile m_handle; // released first
    std::string m_name;
};

class Run {
public:
    Run(platform::FileApi& files, const std::string& folder, WorkPump& pump,
        RunObserver* observer)
        : m_files(files), m_prefix(folder + platform::PathSeparator()), m_folders(files),
          m_flushes(files, m_folders), m_scratch(files), m_pump(pump),
          m_group(files, m_folders, m_flushes, pump, observer) {
        m_part.reserve(kPartSize);
    }

    void ConvertFile(std::size_t index, const std::string& name);

    // After the last file, or after a failure: the files converted so far
    // go into place and on disk.
    void Finish() {
        m_group.Finish();
        m_scratch.Remove();
        m_flushes.SyncRenamed();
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
    RunFolders m_folders; // outlives everything that deletes through it
    FolderFlushes m_flushes;
    ScratchFile m_scratch;
    // The channels of every file, attached to its handles in turn: their
    // buffers are taken once for the run.
    LineFile m_originalLines{m_files, LineFile::kRunBufferSize};
    LineFile m_scratchLines{m_files, LineFile::kRunBufferSize};
    LineFile m_replacementLines{m_files, LineFile::kRunBufferSize};
    WorkPump& m_pump;
    ReplacementGroup m_group;
    std::string m_part;
};

// Converts one file, and only the file that was listed: it is resolved once,
// every later open of it refuses a link and must find that same file (device
// and inode), and so must the name right before the replacement; otherwise it
// is left as it is. Pass 1 copies it into the scratch file, pass 2 writes the
// result into a new file beside it (beside a symbolic link's target), which
// the group's flush puts on disk before the file is replaced. The copy is
// renamed over the file where that loses nothing: one name, an owner and group
// that the copy could take, the same extended attributes and ACLs (none
// gained from the folder's default ACL) and a folder that permits the rename.
// Otherwise the file is rewritten in place from the copy, keeping its inode,
// names, owner and ACLs. A failure anywhere before that leaves the original
// as it was. A file whose bytes are already right is left alone: no byte,
// owner or time of it changes.
void Run::ConvertFile(std::size_t index, const std::string& name) {
    ThrowIfInterrupted();
    ResolvedFile file = Resolve(m_files, m_folders, m_prefix, name);
    if (m_group.Replaces(file.m_identity)) {
        // Another name of a file that waits for its replacement: the write
        // test below would break that file's lease, and converting it twice
        // would replace one result by the other. Its replacement comes first,
        // and this name then reads the converted file (a rename gave it a new
        // inode, so it is resolved anew).
        m_group.Finish();
        file = Resolve(m_files, m_folders, m_prefix, name);
    }
    platform::OwnedFile reading = OpenVerified(m_files, m_folders, file, Access::Read);
    FileReport report;
    // The write test comes before the read lease, which this process's own
    // open for writing would break too: it fails exactly where writing the
    // file would fail (read-only, another user's file) and changes nothing.
    // Its refusal counts once the bytes are to change; its status is what the
    // replacement must keep.
    platform::FileStatus kept;
    int writeRefusal = 0;
    try {
        platform::OwnedFile writing = OpenVerified(m_files, m_folders, file, Access::WriteTest);
        ThrowIfFailed(m_files.StatusOf(writing.Handle(), kept));
        ThrowIfFailed(writing.Close());
    } catch (const IoError& refusal) {
        writeRefusal = refusal.Status(); // raised below, where it matters
    }
    const bool leased = TakeReadLease(m_files, reading.Handle(), file);
    const Readability readability =
        CheckReadable(m_files, reading.Handle(), file.m_path, &m_pump);
    if (readability.m_notText) {
        // Not text: nothing of it changes, not even its read-only flag.
        PendingFile skipped{index, name, report, std::move(file), {}, {}, {}, false, 0, false};
        skipped.m_notText = readability.m_notText;
        AddToGroup(std::move(skipped), 0);
        return;
    }
    report.m_endMarkerDropped = readability.m_endMarkerDropped;
    if (const auto attributes = ReadOnlyAttributes(m_files, reading.Handle())) {
        // Cleared only now that the file is known to be text, through the
        // read handle (which keeps its lease). Once the owner may write the
        // file again, the write test's refusal was the flag's, and the status
        // to keep is the writable one; a file that stays read-only keeps the
        // system's reason.
        report.m_readOnlyCleared =
            m_files.SetAttributesOf(
                reading.Handle(),
                static_cast<std::uint16_t>(*attributes & ~platform::kAttributeReadOnly)) == 0;
        if (report.m_readOnlyCleared) {
            ThrowIfFailed(m_files.StatusOf(reading.Handle(), kept));
            writeRefusal = 0;
        }
    }
    m_pump.Pump();
    ThrowIfInterrupted();

    // Pass 1 reads through the handle of the check, so it reads the very
    // file that the check read.
    LineFile& original = m_originalLines;
    LineFile& scratch = m_scratchLines;
    const platform::FileHandle scratchHandle =
        m_scratch.Empty(m_folders.Handle(m_folders.Open(m_prefix)));
    ThrowIfFailed(m_files.Seek(reading.Handle(), 0));
    original.AttachForReading(reading.Handle(), file.m_path);
    scratch.AttachForWriting(scratchHandle, m_scratch.Name());
    ConvertedLines lines(&scratch, report);
    SplitLines(original, lines, report, m_part, &m_pump);
    original.Close();
    scratch.Close();
    if (!report.BytesChange()) {
        AddToGroup({index, name, report, std::move(file), {}, {}, {}, false, 0, false}, 0);
        return;
    }

    ThrowIfInterrupted();
    ThrowIfFailed(writeRefusal);
    m_scratch.Rewind();
    scratch.AttachForReading(scratchHandle, m_scratch.Name());
    // The converted copy goes beside the file; where its folder may not be
    // written (a link's target elsewhere), beside the scratch file, and the
    // file is then rewritten in place from it.
    // The channel on the copy writes nothing more once a failure leaves it:
    // its next attachment drops what it still buffers.
    ScopedRemoval removal(m_files);
    platform::OwnedFile created;
    std::size_t copyFolder = file.m_folder;
    std::string replacementName;
    try {
        replacementName = CreateInSeries(m_files, m_folders.Handle(copyFolder), kReplacementStem,
                                         m_group.NextAttempt(), created);
    } catch (const IoError& refusal) {
        copyFolder = m_folders.Open(m_prefix);
        if (refusal.Status() != platform::kStatusAccessDenied || copyFolder == file.m_folder) {
            throw;
        }
        replacementName = CreateInSeries(m_files, m_folders.Handle(copyFolder), kReplacementStem,
                                         m_group.NextAttempt(), created);
    }
    const platform::FileHandle folder = m_folders.Handle(copyFolder);
    removal.Arm(folder, replacementName);
    bool inPlace = copyFolder != file.m_folder || kept.linkCount > 1;
    if (!inPlace) {
        // A rename must lose nothing: not the other names of the file, not
        // its owner or group, not an attribute or ACL (nor gain the folder's
        // default ACL).
        ThrowIfFailed(m_files.AdoptOwnerAndPermissions(created.Handle(), kept));
        ThrowIfFailed(m_files.CopyExtendedAttributesOf(reading.Handle(), created.Handle()));
        platform::FileStatus given;
        ThrowIfFailed(m_files.StatusOf(created.Handle(), given));
        bool same = false;
        ThrowIfFailed(m_files.SameExtendedAttributes(reading.Handle(), created.Handle(), same));
        inPlace = given.owner != kept.owner || given.group != kept.group || !same;
    }
    LineFile& replacement = m_replacementLines;
    replacement.AttachForWriting(created.Handle(), replacementName);
    CopyRepairingTags(scratch, replacement, m_part, &m_pump);
    scratch.Close();
    replacement.Close();

    // The read handle goes with the file into its group: its lease must hold
    // up to the rename. So does the copy's, for the group's flush.
    PendingFile pending{index,
                        name,
                        report,
                        std::move(file),
                        std::move(replacementName),
                        std::move(created),
                        std::move(reading),
                        leased,
                        copyFolder,
                        inPlace};
    removal.Disarm();
    AddToGroup(std::move(pending), lines.Bytes());
}

} // namespace

void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents, RunObserver* observer) {
    RunningFlag running;
    MatchingNames matching(names);
    platform::FolderLock lock;
    if (!matching.Empty()) {
        LockFolder(lock, folder, true);
    }
    // Scratch files exist only while files are converted, so a run in which
    // nothing matches creates and deletes nothing at all.
    WorkPump pump(pumpEvents);
    Run run(platform::Files(), folder, pump, observer);
    try {
        while (matching.Next()) {
            const std::size_t index = matching.Index();
            progress.SetPosition(static_cast<int>(index));
            pump.Pump();
            run.ConvertFile(index, matching.Name());
        }
    } catch (...) {
        // The files before the failing (or interrupted) one go into place all
        // the same; a failure in doing so is the one reported.
        run.Finish();
        throw;
    }
    run.Finish();
}
