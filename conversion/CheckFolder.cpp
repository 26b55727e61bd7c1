#include "conversion/ChangedFiles.h"
#include "conversion/ConversionPasses.h"
#include "conversion/ConvertFolder.h"
#include "conversion/FileConversion.h"
#include "conversion/FolderLoop.h"
#include "conversion/LineFile.h"
#include "conversion/WorkPump.h"
#include "platform/FileApi.h"
#include "platform/IoError.h"
#include "replacement/FileIdentity.h"
#include "replacement/ReadLease.h"

#include <exception>
#include <optional>
#include <string>

namespace conversion {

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

// The check: the run's steps on each file (FileConversion), with every
// writing step replaced by a look at whether the system would grant it.
class Check : private WritingSteps {
public:
    Check(platform::FileApi& files, const std::string& folder, WorkPump& pump,
          LineReader* validator, ChangedFiles& changed)
        : m_files(files), m_conversion(files, folder, pump), m_folders(m_conversion.Folders()),
          m_validator(validator), m_changed(changed) {}

    // What the run would do to the file, into `report`; or why it would skip
    // the file.
    std::optional<NotText> CheckFile(std::size_t index, const std::string& name,
                                     FileReport& report) {
        m_report = FileReport{};
        m_notText.reset();
        m_conversion.ConvertFile(index, name, *this);
        report = m_report;
        return m_notText;
    }

private:
    void Begin() override {}

    // Another name of a file that the run will have converted by then (a
    // hard link, a symbolic link to it, the same file in a folder listed
    // again): the run reads the converted file under this name. It is
    // checked all the same, for what would refuse it and for the validation
    // of its lines; nothing was renamed, so it keeps its identity.
    bool PutInPlaceFirst(const platform::FileStatus& identity) override {
        m_readsConverted = m_changed.Holds(identity);
        return false;
    }

    // The write test, where the run makes it: before the read lease, which
    // shares no writing on Windows and would refuse this process's own test
    // (32). Once its owner may write the file again, only a read-only mount
    // refuses, and that refuses the clearing too.
    int TestWrite(FileInHand& file) override {
        const std::string target = file.m_file.TargetPath(m_folders);
        m_clearsReadOnly =
            replacement::ReadOnlyAttributes(
                m_files, file.m_reading.Handle(), file.m_read,
                m_folders.MayHoldWindowsAttributes(file.m_file.m_folder, file.m_read))
                .has_value() &&
            m_files.ProbeSetAttributes(target) == 0;
        file.m_kept = file.m_read;
        return m_clearsReadOnly ? 0 : m_files.ProbeWrite(target);
    }

    bool ClearReadOnly(FileInHand&, std::uint16_t) override { return m_clearsReadOnly; }

    // The run creates its scratch file here, for the first file.
    void StartPassOne() override {
        if (!m_scratchStatus) {
            m_scratchStatus = m_files.ProbeWrite(m_conversion.Prefix());
        }
        platform::ThrowIfFailed(*m_scratchStatus);
    }
    LineSink* PassOneReader() override { return m_validator; }
    // What converting the file would do, in full.
    bool PassOneDecidesOnly() const override { return false; }
    void EndPassOne(FileReport& report) override {
        if (m_validator != nullptr) {
            m_validator->EndFile();
        }
        if (m_readsConverted) {
            report = ReportOfConverted(report);
        }
    }

    int CreateCopy(FileInHand&, std::size_t folder) override {
        return m_files.ProbeWrite(m_folders.Prefix(folder));
    }

    void Skip(FileInHand& file, const NotText& reason) override {
        m_report = file.m_report; // nothing of it would change
        m_notText = reason;
    }
    void KeepBytes(FileInHand& file) override {
        m_report = file.m_report;
        if (m_report.Changes()) {
            m_changed.Add(file.m_file.m_identity);
        }
    }
    void Replace(FileInHand& file) override {
        m_report = file.m_report;
        m_changed.Add(file.m_file.m_identity);
    }

    platform::FileApi& m_files;
    FileConversion m_conversion;
    replacement::RunFolders& m_folders;
    LineReader* m_validator;
    std::optional<int> m_scratchStatus;
    ChangedFiles& m_changed; // the files that the run would change, earlier folders' too
    // Of the file in hand.
    bool m_readsConverted = false;
    bool m_clearsReadOnly = false;
    FileReport m_report;
    std::optional<NotText> m_notText;
};

} // namespace

void CheckFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                 const EventPump& pumpEvents, RunObserver& observer, LineReader* validator,
                 ChangedFiles* earlier) {
    FolderLoop loop(folder, names, progress, pumpEvents, FolderLoop::Hold::RefuseWhileConverted);
    ChangedFiles ownChanges;
    Check check(platform::Files(), folder, loop.Pump(), validator,
                earlier != nullptr ? *earlier : ownChanges);
    FileReport report;
    // A request to stop ends the check: nothing to predict.
    loop.ForEachGoingOn(
        [&](std::size_t index, const std::string& name) {
            report = FileReport{};
            if (validator != nullptr) {
                validator->StartFile();
            }
            return check.CheckFile(index, name, report);
        },
        [&observer](std::size_t index, const std::string& name, const std::exception& failure) {
            // The run would stop here with this message.
            observer.FileWouldFail(index, name, failure);
        },
        [&](std::size_t index, const std::string& name, const std::optional<NotText>& notText) {
            if (notText) {
                observer.FileSkipped(index, name, *notText);
            } else {
                observer.FileDone(index, name, report);
            }
        });
}

} // namespace conversion
