#include "cabrillo/ValidateFolder.h"

#include "conversion/ConversionPasses.h"
#include "conversion/FolderLoop.h"
#include "conversion/Interrupted.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/WorkPump.h"
#include "platform/FileApi.h"
#include "platform/IoError.h"
#include "platform/OwnedFile.h"
#include "platform/PathSeparator.h"
#include "replacement/FileIdentity.h"
#include "replacement/RunFolders.h"

#include <optional>

namespace cabrillo {

namespace {

using conversion::CheckBlock;
using conversion::ConvertedLines;
using conversion::EventPump;
using conversion::FileNameList;
using conversion::FileReport;
using conversion::FindNotText;
using conversion::FolderLoop;
using conversion::kPartSize;
using conversion::LineFile;
using conversion::NotText;
using conversion::ProgressPosition;
using conversion::Readability;
using conversion::ThrowIfInterrupted;
using conversion::WorkPump;
using replacement::Access;
using replacement::ResolvedFile;
using replacement::RunFolders;

class Validation {
public:
    Validation(platform::FileApi& files, const std::string& folder, LogValidator& validator)
        : m_files(files), m_prefix(folder + platform::PathSeparator()), m_folders(files),
          m_validator(validator) {
        m_part.reserve(kPartSize);
    }

    // Whether the file is a Cabrillo log (its findings went to the
    // validator); or why the run would skip it, not text.
    std::optional<NotText> ValidateFile(const std::string& name, bool& cabrillo,
                                        conversion::WorkPump& pump) {
        ThrowIfInterrupted();
        cabrillo = false;
        const replacement::ResolvedFile file =
            replacement::Resolve(m_files, m_folders, m_prefix, name);
        const platform::OwnedFile reading =
            replacement::OpenVerified(m_files, m_folders, file, replacement::Access::Read);
        // A file that is no log is known by its first bytes; the rest of it
        // is never read. A UTF-16 export is named as the run names it.
        {
            LineFile start(m_files, LogValidator::kStartBytes); // one small read
            start.AttachForReading(reading.Handle(), file.m_path);
            ReadTop(start);
            start.Close();
            if (!LogValidator::StartsLog(m_part)) {
                const std::optional<NotText> notText = FindNotText(m_part);
                if (notText && notText->m_reason == NotText::Reason::Utf16Mark) {
                    return notText;
                }
                return std::nullopt;
            }
        }
        // The run's own check comes first, so that a file that it skips or
        // refuses has none of its findings told; a file of one block is then
        // validated from the bytes the check read.
        platform::ThrowIfFailed(m_files.Seek(reading.Handle(), 0));
        const Readability readability =
            CheckReadable(m_files, reading.Handle(), file.m_path, &pump, &m_checked);
        if (readability.m_notText) {
            return readability.m_notText;
        }
        LineFile original(m_files, LineFile::kRunBufferSize);
        if (const auto whole = m_checked.Whole()) {
            original.AttachHeldBytes(*whole, file.m_path);
        } else {
            platform::ThrowIfFailed(m_files.Seek(reading.Handle(), 0));
            original.AttachForReading(reading.Handle(), file.m_path);
        }
        FileReport report;
        ConvertedLines lines(nullptr, report, &m_validator);
        m_validator.StartFile();
        SplitLines(original, lines, report, m_part, &pump);
        original.Close();
        m_validator.EndFile();
        cabrillo = m_validator.IsCabrillo();
        return std::nullopt;
    }

private:
    // The first LogValidator::kStartBytes bytes of the text into m_part,
    // its line ends as they are (pass 1's line model: a CR ends a record).
    void ReadTop(LineFile& start) {
        m_part.clear();
        while (m_part.size() < LogValidator::kStartBytes) {
            if (!start.ReadRecordPart(m_part, LogValidator::kStartBytes - m_part.size())) {
                break;
            }
            const LineFile::LineEnd end = start.SkipLineEnd();
            if (end == LineFile::LineEnd::None) {
                break;
            }
            m_part += end == LineFile::LineEnd::CrLf ? "\r\n" : "\r";
            if (start.AtEnd()) {
                break;
            }
        }
    }

    platform::FileApi& m_files;
    const std::string m_prefix;
    replacement::RunFolders m_folders;
    LogValidator& m_validator;
    std::string m_part;
    CheckBlock m_checked;
};

} // namespace

void ValidateFolder(const std::string& folder, const FileNameList& names,
                    ProgressPosition& progress, const EventPump& pumpEvents,
                    LogValidator& validator, ValidationObserver& observer) {
    FolderLoop loop(folder, names, progress, pumpEvents, FolderLoop::Hold::None);
    Validation validation(platform::Files(), folder, validator);
    bool cabrillo = false;
    loop.ForEachGoingOn(
        [&](std::size_t, const std::string& name) {
            cabrillo = false;
            return validation.ValidateFile(name, cabrillo, loop.Pump());
        },
        [&observer](std::size_t index, const std::string& name, const std::exception& failure) {
            observer.FileNotValidated(index, name, failure);
        },
        [&](std::size_t index, const std::string& name, const std::optional<NotText>& notText) {
            if (notText) {
                observer.FileSkipped(index, name, *notText);
            } else {
                observer.FileValidated(index, name, cabrillo);
            }
        });
}

} // namespace cabrillo
