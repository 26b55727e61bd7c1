#include "conversion/ConversionPasses.h"
#include "conversion/ConvertFolder.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/RunSteps.h"
#include "platform/FileApi.h"
#include "platform/PathSeparator.h"

#include <exception>
#include <optional>
#include <string>

namespace {

class Check {
public:
    Check(platform::FileApi& files, const std::string& folder)
        : m_files(files), m_prefix(folder + platform::PathSeparator()) {
        m_part.reserve(kPartSize);
    }

    // What ConvertFile of the run would do to the file, step by step.
    FileReport CheckFile(const std::string& name, const EventPump& pumpEvents) {
        ThrowIfInterrupted();
        const std::string path = m_prefix + name;
        FileReport report;
        const bool readOnly = ReadOnlyAttributes(m_files, path).has_value();
        report.m_readOnlyCleared = readOnly && m_files.ProbeSetAttributes(path) == 0;
        report.m_endMarkerDropped = CheckReadable(m_files, path);
        pumpEvents();

        // The run creates its scratch file here, for the first file.
        if (!m_scratchStatus) {
            m_scratchStatus = m_files.ProbeWrite(m_prefix);
        }
        ThrowIfFailed(*m_scratchStatus);
        ThrowIfInterrupted();
        LineFile file(m_files);
        file.OpenRead(path);
        ConvertedLines lines(nullptr, report);
        SplitLines(file, lines, report, m_part);
        file.Close();
        if (!report.BytesChange()) {
            return report;
        }

        const std::string target = ReplacementTarget(m_files, path);
        // The write test, on the file as the run leaves it: once its owner
        // may write it again, only a read-only mount refuses, and that
        // refuses the clearing too.
        if (!report.m_readOnlyCleared) {
            ThrowIfFailed(m_files.ProbeWrite(target));
        }
        // The replacement is created, and renamed, in the target's folder.
        ThrowIfFailed(m_files.ProbeWrite(FolderPrefix(target)));
        return report;
    }

private:
    platform::FileApi& m_files;
    const std::string m_prefix;
    std::optional<int> m_scratchStatus;
    std::string m_part;
};

} // namespace

void CheckFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                 const EventPump& pumpEvents, RunObserver& observer) {
    RunningFlag running;
    const MatchingNames matching(names);
    Check check(platform::Files(), folder);
    for (std::size_t at = 0; at < matching.Count(); ++at) {
        const std::size_t index = matching.IndexAt(at);
        const std::string name = matching.NameAt(at);
        progress.SetPosition(static_cast<int>(index));
        pumpEvents();
        FileReport report;
        try {
            report = check.CheckFile(name, pumpEvents);
        } catch (const Interrupted&) {
            throw; // ends the check: nothing to predict
        } catch (const std::exception& failure) {
            // Reported, not dropped: the run would stop here with this message.
            observer.FileWouldFail(index, name, failure);
            continue;
        }
        observer.FileDone(index, name, report);
    }
}
