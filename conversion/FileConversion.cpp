#include "conversion/FileConversion.h"

#include "conversion/Interrupted.h"
#include "conversion/ReadabilityCheck.h"
#include "platform/ErrorStatus.h"
#include "platform/IoError.h"
#include "platform/PathSeparator.h"
#include "replacement/ReadLease.h"
#include "replacement/ScratchNames.h"

namespace conversion {

FileConversion::FileConversion(platform::FileApi& files, const std::string& folder, WorkPump& pump)
    : m_files(files), m_prefix(folder + platform::PathSeparator()), m_folders(files), m_pump(pump) {
    m_part.reserve(kPartSize);
}

// A first pass counts what converting the file does; where its bytes change,
// the conversion's one stream then writes the result into a new file beside
// it (beside a symbolic link's target), which replaces the file
// (ReplacementGroup). A failure anywhere before that leaves
// the original as it was. A file whose bytes are already right is left alone:
// no byte, owner or time of it changes.
void FileConversion::ConvertFile(std::size_t index, const std::string& name, WritingSteps& steps) {
    ThrowIfInterrupted();
    steps.Begin();
    FileInHand file(m_files);
    file.m_index = index;
    file.m_name = name;
    Open(file, steps);
    TestWrite(file, steps);
    const Readability readability = CheckReadable(
        m_files, file.m_reading.Handle(), file.m_file.m_path, &m_pump, &m_checked,
        file.m_leased ? std::optional<std::uint64_t>(file.m_read.size) : std::nullopt);
    if (readability.m_notText) {
        // Not text: nothing of it changes, not even its read-only flag.
        steps.Skip(file, *readability.m_notText);
        return;
    }
    file.m_report.m_endMarkerDropped = readability.m_endMarkerDropped;
    ClearReadOnly(file, steps);
    m_pump.Pump();
    ThrowIfInterrupted();

    PassOne(file, steps);
    if (!file.m_report.BytesChange()) {
        steps.KeepBytes(file);
        return;
    }
    ThrowIfInterrupted();
    if (file.m_writeRefusal != 0) {
        replacement::FailWriteTest(file.m_writeRefusal, file.m_file.m_path);
    }
    CreateCopy(file, steps);
    steps.Replace(file);
}

void FileConversion::RefuseFolderThatKeepsFiles(std::size_t folder, const FileInHand& file) {
    if (!m_folders.AllowsRemoval(folder)) {
        throw platform::FileFailure(kFolderKeepsFiles, file.m_file.m_path);
    }
}

void FileConversion::Open(FileInHand& file, WritingSteps& steps) {
    file.m_file = replacement::Resolve(m_files, m_folders, m_prefix, file.m_name);
    replacement::RefuseListedUnfinishedRewrite(m_files, m_folders, file.m_file.m_folder,
                                               file.m_file);
    if (steps.PutInPlaceFirst(file.m_file.m_identity)) {
        // Another name of a file that waited for its replacement: the write
        // test would break that file's lease, and converting it twice would
        // replace one result by the other.
        file.m_file = replacement::Resolve(m_files, m_folders, m_prefix, file.m_name);
    }
    file.m_reading = replacement::OpenVerified(m_files, m_folders, file.m_file,
                                               replacement::Access::Read, &file.m_read);
}

void FileConversion::TestWrite(FileInHand& file, WritingSteps& steps) {
    file.m_writeRefusal = steps.TestWrite(file);
    if (file.m_writeRefusal == 0) {
        file.m_read = file.m_kept;
    }
    if (platform::IsLeasedElsewhereStatus(file.m_writeRefusal)) {
        // Another program kept its lease through the write test's request:
        // while that lease is being broken no lease can be had, and the
        // file may be read, as it is, but not written.
        file.m_leased = false;
        return;
    }
    file.m_leased =
        replacement::TakeReadLease(m_files, file.m_reading.Handle(), file.m_file, m_writers);
}

void FileConversion::ClearReadOnly(FileInHand& file, WritingSteps& steps) {
    const auto attributes = replacement::ReadOnlyAttributes(
        m_files, file.m_reading.Handle(), file.m_read,
        m_folders.MayHoldWindowsAttributes(file.m_file.m_folder, file.m_read));
    if (!attributes) {
        return;
    }
    // Cleared only now that the file is known to be text. Once the owner may
    // write the file again, the write test's refusal was the flag's, and the
    // status to keep is the writable one; a file that stays read-only keeps
    // the system's reason.
    file.m_report.m_readOnlyCleared = steps.ClearReadOnly(file, *attributes);
    // Whatever the attempt changed of the file's status is the run's own:
    // what was read is looked at anew.
    platform::ThrowIfFailed(m_files.StatusOf(file.m_reading.Handle(), file.m_read));
    if (file.m_report.m_readOnlyCleared) {
        file.m_kept = file.m_read;
        file.m_writeRefusal = 0;
    }
}

void FileConversion::ReadLines(FileInHand& file, ConvertedLines& lines, FileReport& report,
                               bool untilChange) {
    // A file that fit in the check's one block is converted from the bytes
    // the check read through the same handle; a larger one is read again.
    LineFile& original = m_originalLines;
    if (const auto whole = m_checked.Whole()) {
        original.AttachHeldBytes(*whole, file.m_file.m_path);
    } else {
        platform::ThrowIfFailed(m_files.Seek(file.m_reading.Handle(), 0));
        original.AttachForReading(file.m_reading.Handle(), file.m_file.m_path);
    }
    SplitLines(original, lines, report, m_part, &m_pump, untilChange);
    original.Close();
}

void FileConversion::PassOne(FileInHand& file, WritingSteps& steps) {
    // The run's scratch file goes beside the listed files.
    RefuseFolderThatKeepsFiles(m_folders.Open(m_prefix), file);
    steps.StartPassOne();
    ConvertedLines lines(nullptr, file.m_report, steps.PassOneReader());
    ReadLines(file, lines, file.m_report, steps.PassOneDecidesOnly());
    steps.EndPassOne(file.m_report);
}

void FileConversion::ReadConverted(FileInHand& file, LineSink& reader) {
    FileReport report;
    ConvertedLines lines(nullptr, report, &reader);
    ReadLines(file, lines, report, false);
}

void FileConversion::WriteConverted(FileInHand& file, LineFile& converted, LineSink* reader) {
    // The figures that the passes do not find are kept.
    FileReport report;
    report.m_endMarkerDropped = file.m_report.m_endMarkerDropped;
    report.m_readOnlyCleared = file.m_report.m_readOnlyCleared;
    ConvertedLines lines(&converted, report, reader);
    ReadLines(file, lines, report, false);
    // Only a file that changed between the two readings reads otherwise.
    if (!report.BytesChange()) {
        throw platform::FileFailure(replacement::kChangedDuringConversion, file.m_file.m_path);
    }
    file.m_report = report;
    file.m_bytes = lines.Bytes();
}

void FileConversion::CreateCopy(FileInHand& file, WritingSteps& steps) {
    // The converted copy goes beside the file; where its folder may not be
    // written, or keeps every file made in it (a link's target elsewhere),
    // beside the scratch file, and the file is then rewritten in place from
    // it. The scratch file's folder lets its files go (PassOne).
    file.m_copyFolder = file.m_file.m_folder;
    if (m_folders.AllowsRemoval(file.m_copyFolder)) {
        const int refusal = steps.CreateCopy(file, file.m_copyFolder);
        if (refusal == 0) {
            return;
        }
        file.m_copyFolder = m_folders.Open(m_prefix);
        if (refusal != platform::kStatusAccessDenied || file.m_copyFolder == file.m_file.m_folder) {
            platform::ThrowIfFailed(refusal);
        }
    } else {
        file.m_copyFolder = m_folders.Open(m_prefix);
    }
    replacement::RefuseListedUnfinishedRewrite(m_files, m_folders, file.m_copyFolder, file.m_file);
    platform::ThrowIfFailed(steps.CreateCopy(file, file.m_copyFolder));
}

} // namespace conversion
