#include "conversion/ConversionPasses.h"
#include "conversion/ConvertFolder.h"
#include "conversion/FolderInUse.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/LogValidator.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/RunSteps.h"
#include "conversion/WorkPump.h"
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "platform/PathSeparator.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// What converting the result of a conversion reports: its bytes are already
// right, every line end (the added one too) is a CR LF, and the read-only flag
// is already cleared.
FileReport ReportOfConverted(const FileReport& conversion) {
    FileReport again;
    again.m_crLfLineEnds = conversion.m_lfLineEnds + conversion.m_crLineEnds +
                           conversion.m_crLfLineEnds + (conversion.m_lineEndAdded ? 1 : 0);
    return again;
}

class Check {
public:
    Check(platform::FileApi& files, const std::string& folder, LogValidator* validator)
        : m_files(files), m_prefix(folder + platform::PathSeparator()), m_folders(files),
          m_validator(validator) {
        m_part.reserve(kPartSize);
    }

    // What ConvertFile of the run would do to the file, step by step, into
    // `report`; or why it would skip the file.
    std::optional<NotText> CheckFile(const std::string& name, WorkPump& pump,
                                     FileReport& report) {
        ThrowIfInterrupted();
        const ResolvedFile file = Resolve(m_files, m_folders, m_prefix, name);
        RefuseUnfinishedRewrite(m_files, m_folders, file.m_folder, file);
        // Another name of a file that the run will have converted by then
        // (a hard link, a symbolic link to it): the run reads the converted
        // file under this name. It is checked all the same, for what would
        // refuse it and for the validation of its lines.
        const bool converted =
            std::any_of(m_changed.begin(), m_changed.end(),
                        [&](const platform::FileStatus& changed) {
                            return SameFile(changed, file.m_identity);
                        });
        platform::FileStatus read;
        const platform::OwnedFile reading =
            OpenVerified(m_files, m_folders, file, Access::Read, &read);
        const std::string target = file.TargetPath(m_folders);
        report.m_readOnlyCleared =
            ReadOnlyAttributes(m_files, reading.Handle(), read).has_value() &&
            m_files.ProbeSetAttributes(target) == 0;
        // The write test, where the run makes it: on the file as the run
        // leaves it and before the read lease, which shares no writing on
        // Windows and would refuse this process's own test (32). Once its
        // owner may write it again, only a read-only mount refuses, and that
        // refuses the clearing too. Its refusal counts once the bytes are to
        // change.
        const int writeRefusal = report.m_readOnlyCleared ? 0 : m_files.ProbeWrite(target);
        // A file that another program holds open for writing is refused.
        TakeReadLease(m_files, reading.Handle(), file);
        const Readability readability =
            CheckReadable(m_files, reading.Handle(), file.m_path, &pump);
        if (readability.m_notText) {
            report = FileReport{}; // nothing of it would change
            return readability.m_notText;
        }
        report.m_endMarkerDropped = readability.m_endMarkerDropped;
        pump.Pump();

        // The run creates its scratch file here, for the first file.
        if (!m_scratchStatus) {
            m_scratchStatus = m_files.ProbeWrite(m_prefix);
        }
        ThrowIfFailed(*m_scratchStatus);
        ThrowIfInterrupted();
        ThrowIfFailed(m_files.Seek(reading.Handle(), 0));
        LineFile& original = m_originalLines;
        original.AttachForReading(reading.Handle(), file.m_path);
        ConvertedLines lines(nullptr, report, m_validator);
        SplitLines(original, lines, report, m_part, &pump);
        original.Close();
        if (m_validator != nullptr) {
            m_validator->EndFile();
        }
        if (converted) {
            report = ReportOfConverted(report);
        }
        if (!report.BytesChange()) {
            if (report.Changes()) {
                m_changed.push_back(file.m_identity);
            }
            return std::nullopt;
        }

        ThrowIfFailed(writeRefusal);
        // The converted copy is made in the target's folder, or where that
        // may not be written, beside the scratch file (and the file is then
        // rewritten in place).
        const int copyStatus = m_files.ProbeWrite(m_folders.Prefix(file.m_folder));
        if (copyStatus != platform::kStatusAccessDenied ||
            m_folders.Prefix(file.m_folder) == m_prefix) {
            ThrowIfFailed(copyStatus);
        }
        m_changed.push_back(file.m_identity);
        return std::nullopt;
    }

private:
    platform::FileApi& m_files;
    const std::string m_prefix;
    RunFolders m_folders;
    std::optional<int> m_scratchStatus;
    std::vector<platform::FileStatus> m_changed; // the files that the run would change
    std::string m_part;
    LineFile m_originalLines{m_files, LineFile::kRunBufferSize}; // attached to each file in turn
    LogValidator* m_validator;
};

} // namespace

void CheckFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                 const EventPump& pumpEvents, RunObserver& observer, LogValidator* validator) {
    RunningFlag running;
    MatchingNames matching(names);
    platform::FolderLock lock;
    if (!matching.Empty()) {
        LockFolder(lock, folder, false);
    }
    Check check(platform::Files(), folder, validator);
    WorkPump pump(pumpEvents);
    while (matching.Next()) {
        const std::size_t index = matching.Index();
        const std::string name = matching.Name();
        progress.SetPosition(static_cast<int>(index));
        pump.Pump();
        FileReport report;
        std::optional<NotText> notText;
        if (validator != nullptr) {
            validator->StartFile();
        }
        try {
            notText = check.CheckFile(name, pump, report);
        } catch (const Interrupted&) {
            throw; // ends the check: nothing to predict
        } catch (const std::exception& failure) {
            // Reported, not dropped: the run would stop here with this message.
            observer.FileWouldFail(index, name, failure);
            continue;
        }
        if (notText) {
            observer.FileSkipped(index, name, *notText);
        } else {
            observer.FileDone(index, name, report);
        }
    }
}
