#include "conversion/ConvertFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/FileFailure.h"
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
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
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
// replacement and its copy's handle up to the group's flush, so a group holds
// no more files than the process may open two handles for.
constexpr std::size_t kHandlesPerFile = 2;
std::size_t GroupFiles() {
    const std::size_t room = platform::OpenFileRoom();
    return room > kRunDescriptors + kHandlesPerFile
               ? std::min(kGroupFiles, (room - kRunDescriptors) / kHandlesPerFile)
               : 1;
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
    platform::FileStatus m_read{};       // the read handle's status when the reading began
    platform::FileStatus m_copyStatus{}; // the converted copy's, as written
    std::string m_replaced{};            // after an exchange: the replaced file, kept up to
                                         // the group's end
};

// Copies in blocks of this size when a file is rewritten in place.
constexpr std::size_t kCopyBlock = 64 * 1024;

// How long a writer that opened a replaced file is given to finish, in steps
// of 10 ms, before the file as it left it is saved.
constexpr int kWriterWaits = 300;

// The message of a file whose converted copy came out of another size than
// its first pass wrote.
constexpr const char* kUnfaithfulReadBack =
    "%s was left as it is: the file system gave back other bytes than the run had written to "
    "its own scratch file";

// How long a writer without a lease is given to write to a file whose open
// came right before the file was replaced.
constexpr auto kLeaselessGrace = std::chrono::milliseconds(50);

// How long after a group's last exchange a replaced file with a lease is
// kept: a writer whose open found its name right before the exchange breaks
// the lease within moments, but under load those moments can be long.
constexpr auto kLeasedGrace = std::chrono::milliseconds(10);

// The name stem of a replaced file saved with a write that reached it.
constexpr std::string_view kSavedStem = "temp-written";

// The first part of the message of a file that another program wrote while
// it was rewritten in place without a lease: its writes are in the file,
// among the converted lines; the rest of the message names the copy.
constexpr const char* kWrittenDuringRewrite =
    "%s was written by another program while it was rewritten in place: what it wrote is in "
    "the file, among the converted lines";

// The in-place rewrite of a file under its write lease: from the last look
// at the lease before the truncation to the file's end, a break waits (the
// rewrite is never cut short, so the file holds all of its old bytes or all
// of its new ones when the program that broke the lease goes on), and the
// lease is given up right after.
class DeferredBreak {
public:
    DeferredBreak(platform::FileApi& files, platform::FileHandle handle, bool leased)
        : m_files(files), m_handle(handle), m_leased(leased) {}
    ~DeferredBreak() { End(); }
    DeferredBreak(const DeferredBreak&) = delete;
    DeferredBreak& operator=(const DeferredBreak&) = delete;

    // Gives the lease up: whatever waits for it goes on.
    void End() {
        if (m_leased) {
            m_leased = false;
            m_files.DeferLeaseBreak(0);
            static_cast<void>(m_files.ReleaseLease(m_handle)); // nothing to lose now
        }
    }

    // Whether the lease is still held; from here on its break waits.
    bool Held() {
        if (!m_leased) {
            return true;
        }
        m_files.DeferLeaseBreak(m_handle);
        bool held = false;
        ThrowIfFailed(m_files.WriteLeaseHeld(m_handle, held));
        return held;
    }

private:
    platform::FileApi& m_files;
    platform::FileHandle m_handle;
    bool m_leased;
};

void VerifyWrittenSize(platform::FileApi& files, platform::FileHandle handle,
                       const ResolvedFile& file, std::uint64_t size) {
    platform::FileStatus now;
    ThrowIfFailed(files.StatusOf(handle, now));
    if (now.size != size) {
        throw FileFailure(kWrittenDuringRewrite, file.m_path);
    }
}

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

    // Never fails: room for a whole group is reserved.
    void Add(PendingFile&& file, std::uint64_t bytes) noexcept {
        m_pending.push_back(std::move(file));
        m_bytes += bytes;
    }

    bool Full() const { return m_pending.size() >= m_groupFiles || m_bytes >= kGroupBytes; }

    // Whether a file of the group has had its lease broken (and given up):
    // the group then ends at once, so that the file is reported as left as
    // it is and its copy goes.
    bool LeaseBroken() {
        for (const PendingFile& pending : m_pending) {
            bool held = true;
            if (pending.m_leased && !pending.m_replacement.empty() &&
                (m_files.ReadLeaseHeld(pending.m_reading.Handle(), held) != 0 || !held)) {
                return true;
            }
        }
        return false;
    }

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
                    const std::string written = SettleReplaced();
                    Abandon();
                    if (!written.empty()) {
                        throw std::runtime_error(written);
                    }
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
        const std::string written = SettleReplaced();
        Clear();
        if (!written.empty()) {
            throw std::runtime_error(written);
        }
    }

private:
    // The replaced files, kept since their exchange, are deleted now unless
    // a writer that had opened one before the exchange (without a lease,
    // which would have said so) wrote to it since: such a file stays, and
    // the message naming it is returned (the first, if several).
    std::string SettleReplaced() noexcept {
        // A writer whose open found the replaced file right before the swap
        // writes within moments; without a lease nothing else tells that it
        // holds the file, so it is given that long, once for the group.
        bool replaced = false;
        bool leaseless = false;
        for (const PendingFile& pending : m_pending) {
            if (!pending.m_replaced.empty()) {
                replaced = true;
                leaseless = leaseless || !pending.m_leased;
            }
        }
        if (leaseless) {
            std::this_thread::sleep_for(kLeaselessGrace);
        } else if (replaced) {
            std::this_thread::sleep_until(m_lastExchange + kLeasedGrace);
        }
        std::string written;
        for (PendingFile& pending : m_pending) {
            if (pending.m_replaced.empty()) {
                continue;
            }
            const ResolvedFile& file = pending.m_file;
            const std::string kept = m_folders.Prefix(file.m_folder) + pending.m_replaced;
            int refusal = 0;
            if (ReplacedFileUntouched(pending, refusal)) {
                // Nobody's now; as a scratch file's.
                m_files.DeleteAt(m_folders.Handle(file.m_folder), pending.m_replaced);
                // An open that found the file just before it went breaks the
                // lease (or writes) only now: the handle still reads what it
                // writes, which is saved into a file of its own.
                if (!ReplacedFileUntouched(pending, refusal)) {
                    const std::string saved = SavedAfterDeletion(pending, refusal);
                    if (written.empty()) {
                        written = saved;
                    }
                }
            } else if (written.empty() && refusal != 0) {
                // Whether it was written cannot be told: it stays.
                written = IoError(refusal).what() + std::string("; ") + file.m_path +
                          " was replaced, and the file it replaced is kept as " + kept;
            } else if (written.empty()) {
                written = file.m_path +
                          " was written by another program while it was replaced: the file as "
                          "that program wrote it is " +
                          kept;
            }
            pending.m_replaced.clear();
            static_cast<void>(pending.m_reading.Close()); // a read handle
        }
        return written;
    }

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
    }

    // Puts the converted copy in the file's place: by a rename where that
    // loses nothing, otherwise (and where the folder refuses the rename) by
    // rewriting the file itself from the copy, which keeps its inode, its
    // other names, its owner and its ACLs. Right before, the file must be the
    // one read, unwritten since (its lease held, its size and times the
    // same), and the copy's name must still name the copy.
    void Replace(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        if (pending.m_leased) {
            VerifyLeaseHeld(m_files, pending.m_reading.Handle(), file);
        }
        VerifyStillNamed(m_files, m_folders, file, &pending.m_read);
        VerifyCopyNamed(pending);
        const bool inPlace = pending.m_inPlace || !Swap(pending);
        if (inPlace) {
            RewriteInPlace(pending);
        }
        pending.m_replacement.clear();
        if (pending.m_replaced.empty()) {
            static_cast<void>(pending.m_reading.Close()); // a read handle
        }
        m_flushes.Renamed(pending.m_copyFolder);
    }

    void VerifyCopyNamed(const PendingFile& pending) {
        platform::FileStatus now;
        const int status =
            m_files.StatusAt(m_folders.Handle(pending.m_copyFolder), pending.m_replacement, now);
        if (status != 0 || now.isSymbolicLink || !SameFile(now, pending.m_copyStatus) ||
            now.size != pending.m_copyStatus.size) {
            throw FileFailure(kChangedDuringConversion, pending.m_file.m_path);
        }
    }

    // Renames the copy over the file; false where the folder refuses that (a
    // sticky folder refuses to replace another user's file). Where the file
    // system can, the two are exchanged: the file then stays whole under the
    // copy's name until it is known that nobody opened it for writing up to
    // the swap (its lease still held, its size and time the same), and
    // otherwise is swapped back. Where it cannot, a write that reached the
    // replaced file after all is saved into a file of its own, which the
    // failure names.
    bool Swap(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        const platform::FileHandle folder = m_folders.Handle(file.m_folder);
        int status = m_files.ExchangeAt(folder, pending.m_replacement, file.m_name);
        const bool exchanged = status == 0;
        if (platform::IsUnsupportedStatus(status)) {
            status = m_files.RenameAt(folder, pending.m_replacement, file.m_name);
        }
        if (status == platform::kStatusAccessDenied) {
            return false;
        }
        ThrowIfFailed(status);
        int refusal = 0;
        if (!ReplacedFileUntouched(pending, refusal)) {
            if (exchanged) {
                SwapBack(pending);
            }
            SaveReplacedFile(pending, refusal);
        }
        if (exchanged) {
            // The replaced file, looked at again and deleted at the group's
            // end.
            pending.m_replaced = pending.m_replacement;
            m_lastExchange = std::chrono::steady_clock::now();
        }
        return true;
    }

    // Whether the replaced file is as it was read, its lease held; false,
    // with `refusal` set, where that cannot be told.
    bool ReplacedFileUntouched(const PendingFile& pending, int& refusal) {
        bool held = true;
        if (pending.m_leased) {
            refusal = m_files.ReadLeaseHeld(pending.m_reading.Handle(), held);
            if (refusal != 0 || !held) {
                return false;
            }
        }
        platform::FileStatus now;
        refusal = m_files.StatusOf(pending.m_reading.Handle(), now);
        return refusal == 0 && now.size == pending.m_read.size &&
               now.modified == pending.m_read.modified;
    }

    // SaveReplacedFile's message, for a replaced file that was already
    // deleted when its writer came.
    std::string SavedAfterDeletion(PendingFile& pending, int refusal) noexcept {
        try {
            SaveReplacedFile(pending, refusal);
        } catch (const std::exception& failure) {
            return failure.what();
        }
    }

    // The file is in its place again, with what was written to it, and the
    // copy under its own name (deleted with the group's).
    [[noreturn]] void SwapBack(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        const platform::FileHandle folder = m_folders.Handle(file.m_folder);
        if (const int status = m_files.ExchangeAt(folder, pending.m_replacement, file.m_name)) {
            const std::string kept = m_folders.Prefix(file.m_folder) + pending.m_replacement;
            pending.m_replacement.clear();
            throw std::runtime_error(IoError(status).what() + std::string("; ") + file.m_path +
                                     " was opened for writing by another program while it was "
                                     "replaced: the file as that program wrote it is " +
                                     kept);
        }
        throw FileFailure(kOpenedForWriting, file.m_path);
    }

    // After a plain rename, a writer's open of the replaced file went on: its
    // lease is given up, the writer is given time to finish (until a read
    // lease can be had again, so nobody holds the file open for writing), and
    // the file as it left it is copied to a file beside the converted one.
    // Where the look itself failed (`refusal`), the file is saved all the
    // same: whether it was written cannot be told.
    [[noreturn]] void SaveReplacedFile(PendingFile& pending, int refusal) {
        const ResolvedFile& file = pending.m_file;
        const platform::FileHandle reading = pending.m_reading.Handle();
        static_cast<void>(m_files.ReleaseLease(reading));
        for (int wait = 0; pending.m_leased && wait < kWriterWaits; ++wait) {
            bool taken = false;
            if (m_files.TakeReadLease(reading, taken) == 0) {
                static_cast<void>(m_files.ReleaseLease(reading));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const platform::FileHandle folder = m_folders.Handle(file.m_folder);
        platform::OwnedFile saved;
        const std::string name = CreateUnforeseeable(m_files, folder, kSavedStem, saved);
        ThrowIfFailed(m_files.Seek(reading, 0));
        std::vector<char> block(kCopyBlock);
        for (;;) {
            std::size_t done = 0;
            ThrowIfFailed(m_files.Read(reading, block.data(), block.size(), done));
            if (done == 0) {
                break;
            }
            ThrowIfFailed(m_files.Write(saved.Handle(), block.data(), done));
        }
        ThrowIfFailed(m_files.SyncToDisk(saved.Handle()));
        ThrowIfFailed(saved.Close());
        if (refusal != 0) {
            throw std::runtime_error(IoError(refusal).what() + std::string("; ") + file.m_path +
                                     " was replaced, and the file it replaced is kept as " +
                                     m_folders.Prefix(file.m_folder) + name);
        }
        throw std::runtime_error(file.m_path +
                                 " was written by another program while it was replaced: the "
                                 "file as that program wrote it is " +
                                 m_folders.Prefix(file.m_folder) + name);
    }

    // The copy is on disk (the group's flush) and stays there until the file
    // rewritten from it is on disk too: a crash meanwhile leaves it complete
    // beside the log, under a name that ties it to the log, and a failure
    // says where it is. The copy is read through a handle that is checked to
    // be the copy written. The file is written under a write lease where it
    // can be had: granted only while nobody else has the file open, and
    // broken by anyone's open; a break before the truncation leaves the file
    // as it is, one after it waits for the end of the rewrite.
    void RewriteInPlace(PendingFile& pending) {
        const ResolvedFile& file = pending.m_file;
        const platform::FileHandle copyFolder = m_folders.Handle(pending.m_copyFolder);
        const std::string tied = RewriteCopyName(file.m_identity);
        RefuseUnfinishedRewrite(m_files, m_folders, pending.m_copyFolder, file);
        ThrowIfFailed(m_files.RenameAt(copyFolder, pending.m_replacement, tied));
        pending.m_replacement = tied;
        platform::FileHandle handle = 0;
        ThrowIfFailed(m_files.OpenReadAt(copyFolder, tied, handle));
        platform::OwnedFile copy(m_files, handle);
        platform::FileStatus copyNow;
        ThrowIfFailed(m_files.StatusOf(copy.Handle(), copyNow));
        if (copyNow.kind != platform::FileKind::Regular ||
            !SameFile(copyNow, pending.m_copyStatus) || copyNow.size != pending.m_copyStatus.size) {
            throw FileFailure(kChangedDuringConversion, file.m_path);
        }
        // This process's own open for writing would break its read lease.
        if (pending.m_leased) {
            ThrowIfFailed(m_files.ReleaseLease(pending.m_reading.Handle()));
        }
        platform::OwnedFile writing = OpenVerified(m_files, m_folders, file, Access::WriteTest);
        static_cast<void>(pending.m_reading.Close());
        bool leased = false;
        if (const int status = RetriedWhileInUse(
                [&] { return m_files.TakeWriteLease(writing.Handle(), leased); })) {
            if (platform::IsInUseStatus(status)) {
                throw FileFailure(kOpenElsewhere, file.m_path);
            }
            throw IoError(status);
        }
        VerifyUnchanged(m_files, writing.Handle(), file, pending.m_read, true);
        DeferredBreak deferred(m_files, writing.Handle(), leased);
        if (!deferred.Held()) {
            throw FileFailure(kOpenedForWriting, file.m_path);
        }
        // Without a lease another program may write meanwhile: its writes
        // land between the blocks and none is written over.
        ThrowIfFailed(m_files.AppendOnly(writing.Handle()));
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
            // A writer without a lease that wrote meanwhile left more.
            VerifyWrittenSize(m_files, writing.Handle(), file, pending.m_copyStatus.size);
        } catch (const FileFailure& failure) {
            // The copy is the whole converted text: it stays.
            const std::string copyPath = m_folders.Prefix(pending.m_copyFolder) + tied;
            pending.m_replacement.clear();
            throw std::runtime_error(std::string(failure.what()) + "; its converted copy is " +
                                     copyPath);
        } catch (const std::exception& failure) {
            const std::string copyPath = m_folders.Prefix(pending.m_copyFolder) + tied;
            pending.m_replacement.clear();
            throw std::runtime_error(std::string(failure.what()) + "; " + file.m_path +
                                     " may be cut short: its converted copy is " + copyPath);
        }
        deferred.End();
        ThrowIfFailed(writing.Close());
        static_cast<void>(copy.Close());
        m_files.DeleteAt(copyFolder, tied); // as a scratch file's
    }

    platform::FileApi& m_files;
    const RunFolders& m_folders;
    FolderFlushes& m_flushes;
    WorkPump& m_pump;
    RunObserver* m_observer;
    const std::size_t m_groupFiles;
    std::vector<PendingFile> m_pending;
    std::uint64_t m_bytes = 0;
    std::chrono::steady_clock::time_point m_lastExchange{};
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
            // temp.txt where it can be had, otherwise a name nobody can block.
            int attempt = 0;
            try {
                m_name = CreateInSeries(m_files, folder, kScratchStem, attempt, m_handle, 1);
            } catch (const IoError& refusal) {
                if (!platform::IsFileExistsStatus(refusal.Status())) {
                    throw;
                }
                m_name = CreateUnforeseeable(m_files, folder, kScratchStem, m_handle);
            }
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
        LookAtLeases();
        m_group.Finish();
        m_scratch.Remove();
        m_flushes.SyncRenamed();
    }

private:
    // A lease broken since the last look ends the group there: the files
    // before the file go into place, and the file is reported as left as it
    // is, its copy deleted.
    void LookAtLeases() {
        const std::uint64_t breaks = m_files.LeaseBreaks();
        if (breaks != m_leaseBreaks) {
            m_leaseBreaks = breaks;
            if (m_group.LeaseBroken()) {
                m_group.Finish();
            }
        }
    }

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
    CheckBlock m_checked; // the readability check's, kept for the run
    WorkPump& m_pump;
    ReplacementGroup m_group;
    std::string m_part;
    std::uint64_t m_leaseBreaks = 0;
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
    LookAtLeases();
    ResolvedFile file = Resolve(m_files, m_folders, m_prefix, name);
    RefuseUnfinishedRewrite(m_files, m_folders, file.m_folder, file);
    if (m_group.Replaces(file.m_identity)) {
        // Another name of a file that waits for its replacement: the write
        // test below would break that file's lease, and converting it twice
        // would replace one result by the other. Its replacement comes first,
        // and this name then reads the converted file (a rename gave it a new
        // inode, so it is resolved anew).
        m_group.Finish();
        file = Resolve(m_files, m_folders, m_prefix, name);
    }
    // What was read, for the looks at the file right before and right after
    // its replacement: the status that the opens' checks took (the write
    // test's, where granted). Reading and taking a lease change nothing of
    // it, and a writer that comes between the opens and the lease shows up
    // at the replacement as a change.
    platform::FileStatus read;
    platform::OwnedFile reading = OpenVerified(m_files, m_folders, file, Access::Read, &read);
    FileReport report;
    // The write test comes before the read lease, which this process's own
    // open for writing would break too: it fails exactly where writing the
    // file would fail (read-only, another user's file) and changes nothing.
    // Its refusal counts once the bytes are to change; its status is what the
    // replacement must keep.
    platform::FileStatus kept;
    int writeRefusal = 0;
    try {
        platform::OwnedFile writing =
            OpenVerified(m_files, m_folders, file, Access::WriteTest, &kept);
        ThrowIfFailed(writing.Close());
    } catch (const IoError& refusal) {
        writeRefusal = refusal.Status(); // raised below, where it matters
    } catch (const FileFailure&) {
        // On overlayfs the test itself (or the clearing of the read-only
        // flag) copies a file of the lower layer up to a new inode: the
        // name then holds that copy, of the same size and time, which is
        // the file from now on, read anew.
        if (!Reidentify(m_files, m_folders, reading.Handle(), file)) {
            throw;
        }
        reading = OpenVerified(m_files, m_folders, file, Access::Read, &read);
        platform::OwnedFile writing =
            OpenVerified(m_files, m_folders, file, Access::WriteTest, &kept);
        ThrowIfFailed(writing.Close());
    }
    if (writeRefusal == 0) {
        read = kept;
    }
    const bool leased = TakeReadLease(m_files, reading.Handle(), file);
    const Readability readability =
        CheckReadable(m_files, reading.Handle(), file.m_path, &m_pump, &m_checked);
    if (readability.m_notText) {
        // Not text: nothing of it changes, not even its read-only flag.
        PendingFile skipped{index, name, report, std::move(file), {}, {}, {}, false, 0, false};
        skipped.m_notText = readability.m_notText;
        AddToGroup(std::move(skipped), 0);
        return;
    }
    report.m_endMarkerDropped = readability.m_endMarkerDropped;
    if (const auto attributes = ReadOnlyAttributes(m_files, reading.Handle(), read)) {
        // Cleared only now that the file is known to be text, through the
        // read handle (which keeps its lease). Once the owner may write the
        // file again, the write test's refusal was the flag's, and the status
        // to keep is the writable one; a file that stays read-only keeps the
        // system's reason.
        report.m_readOnlyCleared =
            m_files.SetAttributesOf(
                reading.Handle(),
                static_cast<std::uint16_t>(*attributes & ~platform::kAttributeReadOnly)) == 0;
        // Whatever the attempt changed of the file's status is the run's
        // own: what was read is looked at anew.
        ThrowIfFailed(m_files.StatusOf(reading.Handle(), read));
        if (report.m_readOnlyCleared) {
            kept = read;
            writeRefusal = 0;
        }
    }
    m_pump.Pump();
    ThrowIfInterrupted();

    // Pass 1 reads through the handle of the check, so it reads the very
    // file that the check read; a file that fit in the check's one block is
    // converted from the bytes the check read.
    LineFile& original = m_originalLines;
    LineFile& scratch = m_scratchLines;
    const platform::FileHandle scratchHandle =
        m_scratch.Empty(m_folders.Handle(m_folders.Open(m_prefix)));
    if (const auto whole = m_checked.Whole()) {
        original.AttachHeldBytes(*whole, file.m_path);
    } else {
        ThrowIfFailed(m_files.Seek(reading.Handle(), 0));
        original.AttachForReading(reading.Handle(), file.m_path);
    }
    scratch.AttachForWriting(scratchHandle, m_scratch.Name());
    ConvertedLines lines(&scratch, report);
    SplitLines(original, lines, report, m_part, &m_pump);
    original.Close();
    scratch.Close();
    if (!report.BytesChange()) {
        PendingFile unchanged{index, name, report, std::move(file), {}, {}, {}, false, 0, false};
        unchanged.m_read = read;
        AddToGroup(std::move(unchanged), 0);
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
        replacementName =
            CreateUnforeseeable(m_files, m_folders.Handle(copyFolder), kReplacementStem, created);
    } catch (const IoError& refusal) {
        copyFolder = m_folders.Open(m_prefix);
        if (refusal.Status() != platform::kStatusAccessDenied || copyFolder == file.m_folder) {
            throw;
        }
        RefuseUnfinishedRewrite(m_files, m_folders, copyFolder, file);
        replacementName =
            CreateUnforeseeable(m_files, m_folders.Handle(copyFolder), kReplacementStem, created);
    }
    const platform::FileHandle folder = m_folders.Handle(copyFolder);
    removal.Arm(folder, replacementName);
    // The copy is written while it is private (this user's alone, no ACL),
    // and only then given the file's owner, permissions and ACLs.
    LineFile& replacement = m_replacementLines;
    replacement.AttachForWriting(created.Handle(), replacementName);
    CopyRepairingTags(scratch, replacement, m_part, &m_pump);
    scratch.Close();
    replacement.Close();
    // The copy as written: its size and identity stay as they are from here
    // on, whatever owner, permissions and attributes it is given.
    platform::FileStatus copy;
    ThrowIfFailed(m_files.StatusOf(created.Handle(), copy));
    // Pass 2 keeps every byte's place: a copy of another size was built from
    // other bytes than pass 1 wrote (a file system that reads back what it
    // has not stored), and must not take the log's place.
    if (copy.size != lines.Bytes()) {
        throw FileFailure(kUnfaithfulReadBack, file.m_path);
    }
    bool inPlace = copyFolder != file.m_folder || kept.linkCount > 1;
    if (!inPlace) {
        // A rename must lose nothing: not the other names of the file, not
        // its owner or group, not an attribute or ACL.
        ThrowIfFailed(m_files.AdoptOwnerAndPermissions(created.Handle(), kept, copy));
        bool same = false;
        ThrowIfFailed(m_files.CopyExtendedAttributesOf(reading.Handle(), created.Handle(), same));
        // The owner and group given, where the copy did not have them yet.
        platform::FileStatus given = copy;
        if (copy.owner != kept.owner || copy.group != kept.group) {
            ThrowIfFailed(m_files.StatusOf(created.Handle(), given));
        }
        inPlace = given.owner != kept.owner || given.group != kept.group || !same;
    }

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
    pending.m_read = read;
    pending.m_copyStatus = copy;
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
