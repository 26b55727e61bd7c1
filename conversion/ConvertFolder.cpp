#include "conversion/ConvertFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/FileFailure.h"
#include "conversion/FileIdentity.h"
#include "conversion/FolderInUse.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/MatchingNames.h"
#include "conversion/ReadLease.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/ReplacementGroup.h"
#include "conversion/RunFolders.h"
#include "conversion/RunGuard.h"
#include "conversion/ScopedRemoval.h"
#include "conversion/ScratchNames.h"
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

// The message of a file whose converted copy came out of another size than
// its first pass wrote.
constexpr const char* kUnfaithfulReadBack =
    "%s was left as it is: the file system gave back other bytes than the run had written to "
    "its own scratch file";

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
    Run(platform::FileApi& files, const std::string& folder, WorkPump& pump, RunObserver* observer)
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
    const Readability readability = CheckReadable(m_files, reading.Handle(), file.m_path, &m_pump);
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
        ThrowIfFailed(m_files.CopyExtendedAttributesOf(reading.Handle(), created.Handle()));
        // The owner and group given, where the copy did not have them yet.
        platform::FileStatus given = copy;
        if (copy.owner != kept.owner || copy.group != kept.group) {
            ThrowIfFailed(m_files.StatusOf(created.Handle(), given));
        }
        bool same = false;
        ThrowIfFailed(m_files.SameExtendedAttributes(reading.Handle(), created.Handle(), same));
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
