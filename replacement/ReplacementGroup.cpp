#include "replacement/ReplacementGroup.h"

#include "platform/ErrorStatus.h"
#include "platform/FileFailure.h"
#include "platform/IoError.h"
#include "platform/ProcessLimits.h"
#include "replacement/InPlaceRewrite.h"
#include "replacement/ReadLease.h"
#include "replacement/ScratchNames.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace replacement {

namespace {

// Replacements are made durable in groups of at most this many files or
// bytes: one flush of the group's copies and one wait for late writers per
// group instead of per file (with groups of 256, 100,000 tiny logs took a
// quarter longer). The bytes bound how much scratch space the unrenamed
// copies take.
constexpr std::size_t kGroupFiles = 1024;
constexpr std::uint64_t kGroupBytes = 64 * 1024 * 1024;
// Descriptors that the run keeps beside its group's: its folders, the scratch
// file, the file in hand with its write test and its copy, the two of an
// in-place rewrite, and room for what a window system opens meanwhile.
constexpr std::size_t kRunDescriptors = 16;

// Each file of a group holds its read handle (and lease) up to its
// replacement and its copy's handle up to the group's flush (an unnamed copy's
// up to its replacement), and the replaced files of the group before stay open
// up to this group's end, so a group holds no more files than the process may
// open three handles for.
constexpr std::size_t kHandlesPerFile = 3;

// A group that comes to this many files makes room in the process's table of
// open files for a whole group's at once (platform::ReserveOpenFiles); a
// run of fewer files leaves the table as small as it is.
constexpr std::size_t kReserveAt = 64;

// How long a writer that opened a replaced file is given to finish, in steps
// of 10 ms, before the file as it left it is saved.
constexpr int kWriterWaits = 300;

// How long a writer without a lease is given to write to a file whose open
// came right before the file was replaced.
constexpr auto kLeaselessGrace = std::chrono::milliseconds(50);

// How long after a group's last exchange a replaced file with a lease is
// kept at least: a writer whose open found its name right before the exchange
// breaks the lease within moments, but under load those moments can be long.
// The next group's conversions mostly take longer than that, so the files are
// looked at once more only when that group ends, and nobody waits for them.
constexpr auto kLeasedGrace = std::chrono::milliseconds(10);

// The name stem of a replaced file saved with a write that reached it.
constexpr std::string_view kSavedStem = "temp-written";

// What is said of a replaced file that is kept as `kept`: written to by
// another program, or, where `refusal` says why it could not be told, kept
// for that reason.
std::string KeptFileMessage(int refusal, const std::string& path, const std::string& kept) {
    if (refusal != 0) {
        return platform::IoError(refusal).what() + std::string("; ") + path +
               " was replaced, and the file it replaced is kept as " + kept;
    }
    return path +
           " was written by another program while it was replaced: the file as that program "
           "wrote it is " +
           kept;
}

} // namespace

std::size_t ReplacementGroup::MostFiles() {
    const std::size_t room = platform::OpenFileRoom();
    return room > kRunDescriptors + kHandlesPerFile
               ? std::min(kGroupFiles, (room - kRunDescriptors) / kHandlesPerFile)
               : 1;
}

ReplacementGroup::ReplacementGroup(platform::FileApi& files, RunFolders& folders,
                                   FolderFlushes& flushes, WorkPump& pump, RunObserver* observer,
                                   WriterLook& writers)
    : m_files(files), m_folders(folders), m_flushes(flushes), m_pump(pump), m_observer(observer),
      m_writers(writers), m_groupFiles(MostFiles()) {
    m_pending.reserve(m_groupFiles);
    m_settling.reserve(m_groupFiles);
    m_breaksBefore = m_breaksAtStart = m_files.LeaseBreaks();
}

void ReplacementGroup::ReserveDescriptors() noexcept {
    if (!m_descriptorsReserved && m_pending.size() >= kReserveAt) {
        m_descriptorsReserved = true;
        platform::ReserveOpenFiles(kRunDescriptors + kHandlesPerFile * m_groupFiles);
    }
}

bool ReplacementGroup::Full() const {
    return m_pending.size() >= m_groupFiles || m_bytes >= kGroupBytes;
}

bool ReplacementGroup::LeaseBroken() {
    for (const PendingFile& pending : m_pending) {
        bool held = true;
        if (pending.m_leased && !pending.m_replacement.empty() &&
            (m_files.ReadLeaseHeld(pending.m_reading.Handle(), held) != 0 || !held)) {
            return true;
        }
    }
    return false;
}

bool ReplacementGroup::Replaces(const platform::FileStatus& identity) const {
    if (!m_replacing.test(IdentityBit(identity))) {
        return false;
    }
    for (const PendingFile& pending : m_pending) {
        if (!pending.m_replacement.empty() && SameFile(pending.m_file.m_identity, identity)) {
            return true;
        }
    }
    return false;
}

void ReplacementGroup::Finish() {
    // The group before is done with first: a writer's bytes saved from one of
    // its files end the run before this group changes anything.
    if (const std::string written = Settle(); !written.empty()) {
        Abandon();
        throw std::runtime_error(written);
    }
    FlushCopies();
    // After the flush, which may take long: a writer that opened a file
    // without a lease since its conversion began is found at this look (a
    // refused look fails each such file at its replacement).
    if (std::any_of(m_pending.begin(), m_pending.end(), [](const PendingFile& pending) {
            return !pending.m_leased && !pending.m_replacement.empty();
        })) {
        static_cast<void>(m_writers.Renew());
    }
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
                const std::string written = SettleReplaced(m_pending, m_lastExchange, false);
                Abandon();
                if (!written.empty()) {
                    TellFailureInFull();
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
    // Replaced files that all kept their leases wait for the next group's
    // end; those of files without one are looked at now.
    std::string written;
    if (!DeferSettling()) {
        written = SettleReplaced(m_pending, m_lastExchange, true);
    }
    CloseReaders(m_pending);
    Clear();
    if (!written.empty()) {
        TellFailureInFull();
        throw std::runtime_error(written);
    }
}

std::string ReplacementGroup::Settle() {
    if (m_settling.empty()) {
        return {};
    }
    const std::string written = SettleReplaced(m_settling, m_settlingExchange, true);
    CloseReaders(m_settling);
    m_settling.clear();
    if (!written.empty()) {
        TellFailureInFull();
    }
    return written;
}

void ReplacementGroup::TellFailureInFull() {
    if (m_observer != nullptr) {
        m_observer->FailureToldInFull();
    }
}

bool ReplacementGroup::DeferSettling() {
    bool replaced = false;
    for (const PendingFile& pending : m_pending) {
        if (pending.m_replacedHeld && !pending.m_leased) {
            return false;
        }
        replaced = replaced || pending.m_replacedHeld;
    }
    if (!replaced) {
        return false;
    }
    for (PendingFile& pending : m_pending) {
        if (pending.m_replacedHeld) {
            m_settling.push_back(std::move(pending));
        }
    }
    m_settlingExchange = m_lastExchange;
    return true;
}

void ReplacementGroup::CloseReaders(std::vector<PendingFile>& files) {
    // The last close of a replaced file frees its blocks, which waits for
    // the device where the file system discards freed blocks at once: side
    // by side, with the window answering meanwhile.
    std::vector<platform::FileHandle> readers;
    readers.reserve(files.size());
    for (PendingFile& pending : files) {
        if (pending.m_reading.IsOpen()) {
            readers.push_back(pending.m_reading.Release());
        }
    }
    if (!readers.empty()) {
        // Read handles: a refused release loses nothing.
        static_cast<void>(m_files.CloseFiles(readers, [this] { m_pump.PumpIfDue(); }));
    }
}

std::string ReplacementGroup::SettleReplaced(std::vector<PendingFile>& files,
                                             std::chrono::steady_clock::time_point lastExchange,
                                             bool pumping) {
    // A writer whose open found the replaced file right before the swap
    // writes within moments; without a lease nothing else tells that it
    // holds the file, so it is given that long, once for the group.
    bool replaced = false;
    bool leaseless = false;
    for (const PendingFile& pending : files) {
        if (pending.m_replacedHeld) {
            replaced = true;
            leaseless = leaseless || !pending.m_leased;
        }
    }
    if (leaseless) {
        std::this_thread::sleep_for(kLeaselessGrace);
        // One that opened it and holds it open, writing nothing yet, is
        // seen by a look at the other processes (a refused look keeps the
        // replaced files).
        static_cast<void>(m_writers.Renew());
    } else if (replaced) {
        std::this_thread::sleep_until(lastExchange + kLeasedGrace);
    }
    std::string written;
    for (PendingFile& pending : files) {
        if (!pending.m_replacedHeld) {
            continue;
        }
        if (pumping) {
            m_pump.PumpIfDue();
        }
        pending.m_replacedHeld = false;
        int refusal = 0;
        if (!pending.m_replaced.empty()) {
            const std::string kept = SettleNamedReplaced(pending);
            if (written.empty()) {
                written = kept;
            }
            continue;
        }
        // An open that found the file just before it went breaks the lease
        // (or writes) only now: the handle still reads what it writes, which
        // is saved into a file of its own.
        if (!ReplacedFileUntouched(pending, refusal)) {
            const std::string saved = SavedAfterDeletion(pending, refusal);
            if (written.empty()) {
                written = saved;
            }
        }
    }
    return written;
}

std::string ReplacementGroup::SettleNamedReplaced(PendingFile& pending) {
    const ResolvedFile& file = pending.m_file;
    const std::string name = std::exchange(pending.m_replaced, {});
    int refusal = 0;
    if (!ReplacedFileUntouched(pending, refusal)) {
        // Written to, held open for writing, or (with a refusal) whether it
        // was cannot be told: it stays.
        return KeptFileMessage(refusal, file.m_path, m_folders.Prefix(file.m_folder) + name);
    }
    m_files.DeleteAt(m_folders.Handle(file.m_folder), name); // nobody's now; as a scratch file's
    if (ReplacedFileUntouched(pending, refusal)) {
        return {};
    }
    return SavedAfterDeletion(pending, refusal);
}

void ReplacementGroup::FlushCopies() {
    std::vector<platform::FileHandle> copies;
    copies.reserve(m_pending.size());
    for (const PendingFile& pending : m_pending) {
        // In memory (tmpfs) a flush has nothing to wait for.
        if (pending.m_copy.IsOpen() && m_folders.Durable(pending.m_copyFolder)) {
            copies.push_back(pending.m_copy.Handle());
        }
    }
    try {
        if (!copies.empty()) {
            // A flush may take a while: the window is drawn and answers
            // right up to it, while it waits, and right after it.
            m_pump.Pump();
            platform::ThrowIfFailed(m_files.FlushFiles(copies, [this] { m_pump.PumpIfDue(); }));
            m_pump.Pump();
        }
        for (PendingFile& pending : m_pending) {
            if (pending.m_copy.IsOpen() && !pending.m_unnamed) {
                platform::ThrowIfFailed(pending.m_copy.Close());
                m_pump.PumpIfDue();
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

void ReplacementGroup::Abandon() noexcept {
    for (PendingFile& file : m_pending) {
        static_cast<void>(file.m_copy.Close()); // dropped with the copy; an unnamed one goes
        if (!file.m_replacement.empty() && !file.m_unnamed) {
            // Nobody's but this run's.
            m_files.DeleteAt(m_folders.Handle(file.m_copyFolder), file.m_replacement);
        }
    }
    Clear();
}

void ReplacementGroup::Clear() noexcept {
    m_pending.clear();
    m_bytes = 0;
    m_replacing.reset();
    m_breaksBefore = std::exchange(m_breaksAtStart, m_files.LeaseBreaks());
}

void ReplacementGroup::Replace(PendingFile& pending) {
    const ResolvedFile& file = pending.m_file;
    // Where no lease broke since the group's leases were taken, the lease is
    // looked at only after the exchange, which a broken one undoes (as it
    // undoes one broken right before it); a known break leaves the log as it
    // is without exchanging it, and a rename or a rewrite in place, which
    // cannot be undone, comes only after the look.
    const bool leaseUnlooked =
        pending.m_leased && !pending.m_inPlace && m_files.LeaseBreaks() == m_breaksBefore;
    if (pending.m_leased && !leaseUnlooked) {
        VerifyLeaseHeld(m_files, pending.m_reading.Handle(), file);
    } else if (!pending.m_leased) {
        m_writers.RefuseHeld(file, kOpenedForWriting);
    }
    VerifyStillNamed(m_files, m_folders, file, &pending.m_read);
    if (pending.m_unnamed) {
        NameCopy(pending);
    }
    VerifyCopyNamed(pending);
    const bool inPlace = pending.m_inPlace || !Swap(pending, leaseUnlooked);
    if (inPlace) {
        if (leaseUnlooked) {
            VerifyLeaseHeld(m_files, pending.m_reading.Handle(), file);
        }
        RewriteInPlace(m_files, m_folders, pending);
    }
    pending.m_replacement.clear();
    if (!pending.m_replacedHeld) {
        static_cast<void>(pending.m_reading.Close()); // a read handle
    }
    m_flushes.Renamed(pending.m_copyFolder);
}

void ReplacementGroup::NameCopy(PendingFile& pending) {
    LinkUnforeseeable(m_files, m_folders.Handle(pending.m_copyFolder), pending.m_copy.Handle(),
                      kReplacementStem, pending.m_replacement);
    pending.m_unnamed = false; // the run's own, deleted by its name from here on
    // Released, so that a read lease on it can be had after a swap back.
    platform::ThrowIfFailed(pending.m_copy.Close());
}

void ReplacementGroup::VerifyCopyNamed(const PendingFile& pending) {
    platform::FileStatus now;
    const int status =
        m_files.StatusAt(m_folders.Handle(pending.m_copyFolder), pending.m_replacement, now);
    if (status != 0 || now.isSymbolicLink || !SameFile(now, pending.m_copyStatus) ||
        now.size != pending.m_copyStatus.size) {
        throw platform::FileFailure(kChangedDuringConversion, pending.m_file.m_path);
    }
}

bool ReplacementGroup::Swap(PendingFile& pending, bool leaseUnlooked) {
    const ResolvedFile& file = pending.m_file;
    const platform::FileHandle folder = m_folders.Handle(file.m_folder);
    int status = m_files.ExchangeAt(folder, pending.m_replacement, file.m_name);
    const bool exchanged = status == 0;
    if (platform::IsUnsupportedStatus(status)) {
        if (leaseUnlooked) {
            VerifyLeaseHeld(m_files, pending.m_reading.Handle(), file);
        }
        status = m_files.RenameAt(folder, pending.m_replacement, file.m_name);
    }
    if (status == platform::kStatusAccessDenied) {
        return false;
    }
    platform::ThrowIfFailed(status);
    // After an exchange, the look that found the file read under the copy's
    // name gave its size and time there too.
    std::optional<platform::FileStatus> swapped;
    if (exchanged) {
        swapped = VerifyExchangedTheRead(pending);
    }
    int refusal = 0;
    if (!ReplacedFileUntouched(pending, refusal, swapped ? &*swapped : nullptr)) {
        if (exchanged) {
            SwapBack(pending, kOpenedForWriting);
        }
        SaveReplacedFile(pending, refusal);
    }
    if (exchanged) {
        // With a lease, the replaced file goes at once, so that a run cut
        // short leaves it nowhere; its handle stays open, and is looked at
        // again at the group's end, for a writer whose open found it right
        // before (the lease makes that writer wait, and what it wrote is
        // saved). Without one, such a writer may hold it and write long
        // after: it keeps its name up to the group's end, and stays if held.
        if (pending.m_leased) {
            m_files.DeleteAt(folder, pending.m_replacement); // as a scratch file's
        } else {
            pending.m_replaced = pending.m_replacement;
        }
        pending.m_replacedHeld = true;
        m_lastExchange = std::chrono::steady_clock::now();
    }
    return true;
}

platform::FileStatus ReplacementGroup::VerifyExchangedTheRead(PendingFile& pending) {
    platform::FileStatus now;
    const int status =
        m_files.StatusAt(m_folders.Handle(pending.m_file.m_folder), pending.m_replacement, now);
    if (status == 0 && !now.isSymbolicLink && SameFile(now, pending.m_file.m_identity)) {
        return now;
    }
    // What cannot be looked at is not taken for the file read either.
    SwapBack(pending, kChangedDuringConversion, status);
}

bool ReplacementGroup::ReplacedFileUntouched(const PendingFile& pending, int& refusal,
                                             const platform::FileStatus* taken) {
    bool held = true;
    if (pending.m_leased) {
        refusal = m_files.ReadLeaseHeld(pending.m_reading.Handle(), held);
        if (refusal != 0 || !held) {
            return false;
        }
    } else {
        refusal = m_writers.Held(pending.m_file.m_identity, held);
        if (refusal != 0 || held) {
            return false;
        }
    }
    platform::FileStatus now;
    if (taken != nullptr) {
        now = *taken;
    } else {
        refusal = m_files.StatusOf(pending.m_reading.Handle(), now);
    }
    return refusal == 0 && now.size == pending.m_read.size &&
           now.modified == pending.m_read.modified;
}

std::string ReplacementGroup::SavedAfterDeletion(PendingFile& pending, int refusal) noexcept {
    try {
        SaveReplacedFile(pending, refusal);
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

[[noreturn]] void ReplacementGroup::SwapBack(PendingFile& pending, const char* pattern,
                                             int status) {
    const ResolvedFile& file = pending.m_file;
    const platform::FileHandle folder = m_folders.Handle(file.m_folder);
    if (const int refused = m_files.ExchangeAt(folder, pending.m_replacement, file.m_name)) {
        // The copy keeps the log's name; the other file is kept under the
        // copy's.
        const std::string kept = m_folders.Prefix(file.m_folder) + pending.m_replacement;
        pending.m_replacement.clear();
        const char* what = pattern == std::string_view(kOpenedForWriting)
                               ? " was opened for writing by another program while it was "
                                 "replaced: the file as that program wrote it is "
                               : " changed during the conversion: the file that took its name "
                                 "meanwhile is ";
        throw std::runtime_error(platform::IoError(refused).what() + std::string("; ") +
                                 file.m_path + what + kept);
    }
    const std::string failure = status != 0 ? std::string(platform::IoError(status).what())
                                            : platform::WithPath(pattern, file.m_path);
    const std::string kept = SettleSwappedCopy(pending, failure);
    if (!kept.empty()) {
        throw std::runtime_error(kept);
    }
    if (status != 0) {
        throw platform::IoError(status);
    }
    throw platform::FileFailure(pattern, file.m_path);
}

std::string ReplacementGroup::SettleSwappedCopy(PendingFile& pending, const std::string& failure) {
    const platform::FileHandle folder = m_folders.Handle(pending.m_copyFolder);
    const std::string name = pending.m_replacement;
    const std::string kept = m_folders.Prefix(pending.m_copyFolder) + name;
    platform::OwnedFile copy;
    bool leased = false;
    int refusal = 0;
    bool written = false;
    const auto untouched = [&] {
        platform::FileStatus now;
        bool held = true;
        refusal = m_files.StatusOf(copy.Handle(), now);
        if (refusal == 0 && leased) {
            refusal = m_files.ReadLeaseHeld(copy.Handle(), held);
        }
        written = refusal == 0 && (!held || !SameFile(now, pending.m_copyStatus) ||
                                   now.size != pending.m_copyStatus.size ||
                                   now.modified != pending.m_copyStatus.modified);
        return refusal == 0 && !written;
    };
    platform::FileHandle handle = 0;
    refusal = m_files.OpenReadAt(folder, name, handle);
    if (refusal == 0) {
        copy = platform::OwnedFile(m_files, handle);
        refusal = m_files.TakeReadLease(copy.Handle(), leased);
        // Open for writing elsewhere: a writer holds it.
        written = platform::IsInUseStatus(refusal);
        if (written) {
            refusal = 0;
        } else if (refusal == 0 && !leased) {
            // Nothing but its size and time would tell of a writer.
            std::this_thread::sleep_for(kLeaselessGrace);
        }
    }
    pending.m_replacement.clear(); // deleted here or kept
    if (refusal == 0 && !written && untouched()) {
        m_files.DeleteAt(folder, name); // the run's own, as written
        if (untouched()) {
            return {};
        }
        // An open that found the copy just before it went: what it writes
        // is saved into a file of its own.
        try {
            return failure +
                   "; another program wrote to its converted copy while that had the "
                   "log's name: the copy as that program wrote it is " +
                   SaveWrittenFile(pending.m_file, copy.Handle(), leased);
        } catch (const std::exception& saving) {
            return failure + "; " + saving.what();
        }
    }
    if (refusal != 0) {
        return failure + "; " + platform::IoError(refusal).what() +
               ": whether another program wrote to its converted copy cannot be told, so the "
               "copy is kept as " +
               kept;
    }
    return failure +
           "; another program wrote to its converted copy while that had the log's name: the "
           "copy as that program wrote it is " +
           kept;
}

[[noreturn]] void ReplacementGroup::SaveReplacedFile(PendingFile& pending, int refusal) {
    const ResolvedFile& file = pending.m_file;
    const std::string saved = SaveWrittenFile(file, pending.m_reading.Handle(), pending.m_leased);
    throw std::runtime_error(KeptFileMessage(refusal, file.m_path, saved));
}

std::string ReplacementGroup::SaveWrittenFile(const ResolvedFile& file,
                                              platform::FileHandle reading, bool leased) {
    static_cast<void>(m_files.ReleaseLease(reading));
    for (int wait = 0; leased && wait < kWriterWaits; ++wait) {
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
    platform::ThrowIfFailed(m_files.Seek(reading, 0));
    CopyToEnd(m_files, reading, saved.Handle());
    platform::ThrowIfFailed(m_files.SyncToDisk(saved.Handle()));
    platform::ThrowIfFailed(saved.Close());
    m_flushes.Renamed(file.m_folder); // its name, for the folder's flush
    return m_folders.Prefix(file.m_folder) + name;
}

} // namespace replacement
