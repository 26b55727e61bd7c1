#include "conversion/ConvertFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/FileConversion.h"
#include "conversion/FolderLoop.h"
#include "conversion/LineFile.h"
#include "conversion/WorkPump.h"
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/FileFailure.h"
#include "platform/IoError.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/FolderFlushes.h"
#include "replacement/ReplacementGroup.h"
#include "replacement/ScratchFile.h"
#include "replacement/ScratchNames.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace conversion {

namespace {

// The message of a file whose converted copy came out of another size than
// the run wrote into it.
constexpr const char* kUnfaithfulCopy =
    "%s was left as it is: the file system kept another size than the run had written to its "
    "converted copy";

// The run: every writing step of a file's conversion made, and the files
// converted handed to the replacement group. The copy is renamed over the
// file where that loses nothing: one name, an owner and group that the copy
// could take, the same extended attributes and ACLs (none gained from the
// folder's default ACL) and a folder that permits the rename. Otherwise the
// file is rewritten in place from the copy, keeping its inode, names, owner
// and ACLs.
class Run : private WritingSteps {
public:
    Run(platform::FileApi& files, const std::string& folder, WorkPump& pump, RunObserver* observer,
        LineReader* validator)
        : m_files(files), m_conversion(files, folder, pump), m_folders(m_conversion.Folders()),
          m_flushes(files, m_folders), m_scratch(files), m_pump(pump),
          m_group(files, m_folders, m_flushes, pump, observer, m_conversion.Writers()),
          m_validator(validator) {}

    void ConvertFile(std::size_t index, const std::string& name) {
        if (m_validator != nullptr) {
            m_validator->StartFile();
        }
        m_conversion.ConvertFile(index, name, *this);
    }

    // After the last file, or after a failure: the files converted so far
    // go into place and on disk.
    void Finish() {
        LookAtLeases();
        m_group.Finish();
        m_scratch.Remove();
        // The folders' flush gives a late writer of the last group's replaced
        // files the moments that their last look waits for; a file saved
        // from one of them has its name flushed too.
        m_flushes.SyncRenamed();
        if (const std::string written = m_group.Settle(); !written.empty()) {
            m_flushes.SyncRenamed();
            throw std::runtime_error(written);
        }
    }

private:
    void Begin() override { LookAtLeases(); }

    bool PutInPlaceFirst(const platform::FileStatus& identity) override {
        if (!m_group.Replaces(identity)) {
            return false;
        }
        m_group.Finish();
        return true;
    }

    // The write test opens the file for writing and closes it again. Its
    // status is what the replacement must keep.
    int TestWrite(FileInHand& file) override {
        try {
            OpenForWriteTest(file);
        } catch (const platform::IoError& refusal) {
            return refusal.Status(); // raised later, where it matters
        } catch (const platform::FileFailure&) {
            // On overlayfs the test itself (or the clearing of the read-only
            // flag) copies a file of the lower layer up to a new inode: the
            // name then holds that copy, of the same size and time, which is
            // the file from now on, read anew.
            if (!replacement::Reidentify(m_files, m_folders, file.m_reading.Handle(),
                                         file.m_file)) {
                throw;
            }
            file.m_reading = replacement::OpenVerified(m_files, m_folders, file.m_file,
                                                       replacement::Access::Read, &file.m_read);
            OpenForWriteTest(file);
        }
        return 0;
    }

    void OpenForWriteTest(FileInHand& file) {
        platform::OwnedFile writing = replacement::OpenVerified(
            m_files, m_folders, file.m_file, replacement::Access::WriteTest, &file.m_kept);
        platform::ThrowIfFailed(writing.Close());
    }

    // Through the read handle, which keeps its lease.
    bool ClearReadOnly(FileInHand& file, std::uint16_t attributes) override {
        return m_files.SetAttributesOf(
                   file.m_reading.Handle(),
                   static_cast<std::uint16_t>(attributes & ~platform::kAttributeReadOnly)) == 0;
    }

    void StartPassOne() override {
        m_scratch.Create(m_folders.Handle(m_folders.Open(m_conversion.Prefix())));
    }
    // The validation reads the lines of the converted file once: those of
    // the stream that writes it, or of a file already right a reading of its
    // own, since pass 1 stops at the first change.
    LineSink* PassOneReader() override { return nullptr; }
    bool PassOneDecidesOnly() const override { return true; }
    void EndPassOne(FileReport&) override {}

    // The copy has no name until its replacement comes (where the file
    // system can make such a file), so that a run cut short leaves none of
    // the copies waiting in the group.
    int CreateCopy(FileInHand& file, std::size_t folder) override {
        const platform::FileHandle handle = m_folders.Handle(folder);
        platform::FileHandle unnamed = 0;
        const int status = m_files.CreateUnnamedAt(
            handle, unnamed, m_folders.GivesDefaultAcl(folder), file.m_kept.permissions);
        if (status == 0) {
            file.m_copy = platform::OwnedFile(m_files, unnamed);
            file.m_copyName = replacement::UnforeseeableName(replacement::kReplacementStem);
            file.m_copyUnnamed = true;
            return 0;
        }
        if (!platform::IsUnsupportedStatus(status)) {
            return status;
        }
        try {
            file.m_copyName = replacement::CreateUnforeseeable(
                m_files, handle, replacement::kReplacementStem, file.m_copy);
        } catch (const platform::IoError& refusal) {
            return refusal.Status();
        }
        file.m_copyRemoval.Arm(handle, file.m_copyName);
        return 0;
    }

    void Skip(FileInHand& file, const NotText& reason) override {
        AddToGroup(replacement::PendingFile{.m_index = file.m_index,
                                            .m_name = file.m_name,
                                            .m_report = file.m_report,
                                            .m_file = std::move(file.m_file),
                                            .m_notText = reason},
                   0);
    }

    void KeepBytes(FileInHand& file) override {
        if (m_validator != nullptr) {
            m_conversion.ReadConverted(file, *m_validator);
            m_validator->EndFile();
        }
        AddToGroup(replacement::PendingFile{.m_index = file.m_index,
                                            .m_name = file.m_name,
                                            .m_report = file.m_report,
                                            .m_file = std::move(file.m_file),
                                            .m_read = file.m_read},
                   0);
    }

    // Pass 2, and the file into its group. The read handle goes with the
    // file: its lease must hold up to the rename. So does the copy's, for
    // the group's flush.
    void Replace(FileInHand& file) override {
        const platform::FileStatus copy = WriteCopy(file);
        const bool inPlace = RewritesInPlace(file, copy);
        replacement::PendingFile pending{.m_index = file.m_index,
                                         .m_name = file.m_name,
                                         .m_report = file.m_report,
                                         .m_file = std::move(file.m_file),
                                         .m_replacement = std::move(file.m_copyName),
                                         .m_copy = std::move(file.m_copy),
                                         .m_unnamed = file.m_copyUnnamed,
                                         .m_reading = std::move(file.m_reading),
                                         .m_leased = file.m_leased,
                                         .m_copyFolder = file.m_copyFolder,
                                         .m_inPlace = inPlace,
                                         .m_read = file.m_read,
                                         .m_copyStatus = copy};
        file.m_copyRemoval.Disarm();
        AddToGroup(std::move(pending), file.m_bytes);
    }

    // The conversion's one stream into the copy, while the copy is private
    // (this user's alone, no ACL; or, where it has no name yet, out of
    // everybody else's reach); only then is it given the file's owner,
    // permissions and ACLs. The copy's status as written: its size and
    // identity stay as they are from here on, whatever owner, permissions and
    // attributes it is given. The channel on the copy writes nothing more
    // once a failure leaves it: its next attachment drops what it still
    // buffers.
    platform::FileStatus WriteCopy(FileInHand& file) {
        m_replacementLines.AttachForWriting(file.m_copy.Handle(), file.m_copyName);
        m_conversion.WriteConverted(file, m_replacementLines, m_validator);
        if (m_validator != nullptr) {
            m_validator->EndFile();
        }
        m_replacementLines.Close();
        platform::FileStatus copy;
        platform::ThrowIfFailed(m_files.StatusOf(file.m_copy.Handle(), copy));
        // A copy of another size than written (a file system that lost bytes
        // without a word) must not take the log's place.
        if (copy.size != file.m_bytes) {
            throw platform::FileFailure(kUnfaithfulCopy, file.m_file.m_path);
        }
        return copy;
    }

    // Whether a rename would lose something: the other names of the file, its
    // owner or group, an attribute or ACL. Where it would not, the copy has
    // taken them all.
    bool RewritesInPlace(FileInHand& file, const platform::FileStatus& copy) {
        const platform::FileStatus& kept = file.m_kept;
        if (file.m_copyFolder != file.m_file.m_folder || kept.linkCount > 1) {
            return true;
        }
        const platform::FileHandle created = file.m_copy.Handle();
        platform::ThrowIfFailed(m_files.AdoptOwnerAndPermissions(created, kept, copy));
        bool same = false;
        platform::ThrowIfFailed(m_files.CopyExtendedAttributesOf(
            file.m_reading.Handle(), created, same,
            m_folders.MayHoldWindowsAttributes(file.m_file.m_folder, kept),
            m_folders.MayHoldFileFlags(file.m_file.m_folder, kept)));
        // The owner and group given, where the copy did not have them yet.
        platform::FileStatus given = copy;
        if (copy.owner != kept.owner || copy.group != kept.group) {
            platform::ThrowIfFailed(m_files.StatusOf(created, given));
        }
        return given.owner != kept.owner || given.group != kept.group || !same;
    }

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

    void AddToGroup(replacement::PendingFile&& file, std::uint64_t bytes) {
        m_group.Add(std::move(file), bytes);
        if (m_group.Full()) {
            m_group.Finish();
        }
    }

    platform::FileApi& m_files;
    FileConversion m_conversion; // holds the folders: outlives everything that deletes through them
    replacement::RunFolders& m_folders;
    replacement::FolderFlushes m_flushes;
    replacement::ScratchFile m_scratch;
    // The channel on each copy, attached to them in turn: its buffer is taken
    // once for the run.
    LineFile m_replacementLines{m_files, LineFile::kRunBufferSize};
    WorkPump& m_pump;
    replacement::ReplacementGroup m_group;
    LineReader* m_validator;
    std::uint64_t m_leaseBreaks = 0;
};

} // namespace

void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents, RunObserver* observer, LineReader* validator) {
    FolderLoop loop(folder, names, progress, pumpEvents, FolderLoop::Hold::Lock);
    // Scratch files exist only while files are converted, so a run in which
    // nothing matches creates and deletes nothing at all.
    Run run(platform::Files(), folder, loop.Pump(), observer, validator);
    try {
        loop.ForEach(
            [&run](std::size_t index, const std::string& name) { run.ConvertFile(index, name); });
    } catch (...) {
        // The files before the failing (or interrupted) one go into place all
        // the same; a failure in doing so is the one reported.
        run.Finish();
        throw;
    }
    run.Finish();
}

} // namespace conversion
