#include "cli/ConvertTool.h"

#include "cli/FolderRun.h"
#include "cli/HelpText.h"
#include "cli/ReportText.h"
#include "conversion/Interrupted.h"
#include "display/ErrorText.h"
#include "display/ShellQuote.h"
#include "display/VersionText.h"
#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/Interruption.h"
#include "platform/IoError.h"
#include "platform/StandardStreams.h"
#include "platform/Terminal.h"

#include <exception>
#include <utility>
#include <vector>

namespace cli {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1; // also: check mode found a file that would change or fail,
                                // or the validation a finding
constexpr int kExitUsage = 2;
// An interrupted run exits with this plus the signal's number, as a shell
// reports a program that the signal ended.
constexpr int kExitInterruptedBase = 128;

constexpr const char* kNoSuchFolder = "No such folder: ";
constexpr const char* kNotAFolder = "Not a folder: ";
constexpr const char* kPathTooLong = "Path too long: ";
constexpr const char* kGiveItFromNearer = "; give the folder from a folder nearer to it";
constexpr const char* kCannotWriteReport = "Cannot write the report to standard output";

// Whether the report could not be written. A reader that went away (the end
// of "| head -1") took what it wanted: that ends the report, not the run,
// whose status stands.
bool ReportFailed() {
    return !platform::StandardOutput() && !platform::StandardOutputReaderGone();
}

void ShowMessage(const std::string& message) {
    platform::StandardError() << kProgramName << ": " << display::ErrorDisplayText(message) << '\n'
                              << std::flush;
}

// A failure on a file or folder: its name comes first, as in "x.log: File
// access denied.", since the message itself may not say which.
void ShowFailure(const std::string& name, const std::string& message) {
    ShowMessage(display::ShellQuoted(name) + ": " + message);
}

int UsageError(const std::string& message) {
    ShowMessage(message);
    platform::StandardError() << kUsageHint << std::flush;
    return kExitUsage;
}

// The tool's error display: the run over `folder` has stopped at `failure`
// (the files finished before it are reported already), named by its file, or
// by the folder when it came between files.
void StopAtFailure(ProgressBar& bar, const std::string& folder, const std::string& current,
                   const std::exception& failure) {
    bar.Clear();
    platform::StandardOutput() << std::flush;
    ShowFailure(current.empty() ? folder : current, FailureText(failure));
}

// A folder to convert, with its file list as the windows list it.
struct ListedFolder {
    std::string folder;
    platform::PackedNames names; // a large folder costs a few bytes per name
};

// Resolves and lists every folder before any is converted: a bad one is a
// usage error and must leave every folder as it was. Each folder is listed
// once; the run goes by that list.
int ResolveAll(const std::vector<std::string>& given, std::vector<ListedFolder>& folders) {
    for (const std::string& path : given) {
        ListedFolder listed;
        bool tooLong = false;
        int status = platform::ResolveFolderToConvert(path, listed.folder, tooLong);
        if (status == 0) {
            status = platform::ListFolderFiles(listed.folder, listed.names);
        }
        if (tooLong) {
            return UsageError(kPathTooLong + display::ShellQuoted(path) + kGiveItFromNearer);
        }
        // A name that cannot exist here (too long, on Windows a quote that
        // the command line kept after a trailing backslash) is missing too.
        if (status == platform::kStatusFileNotFound || platform::IsImpossibleNameStatus(status)) {
            return UsageError(kNoSuchFolder + display::ShellQuoted(path));
        }
        if (status == platform::kStatusPathNotFound) {
            return UsageError(kNotAFolder + display::ShellQuoted(path));
        }
        if (status != 0) {
            ShowFailure(path, platform::IoError(status).what());
            return kExitFailure;
        }
        folders.push_back(std::move(listed));
    }
    return kExitDone;
}

int ConvertFolders(const CommandLine& commandLine) {
    // Before anything is touched: from here on Ctrl-C, TERM and HUP end the
    // run where no file is left half done.
    if (const int status = platform::InstallInterruptionHandlers()) {
        ShowMessage(platform::IoError(status).what());
        return kExitFailure;
    }
    std::vector<ListedFolder> folders;
    if (const int status = ResolveAll(commandLine.folders, folders); status != kExitDone) {
        return status;
    }

    const FolderMode mode{commandLine.check, commandLine.validate};
    const bool report = !commandLine.quiet;
    ProgressBar bar(platform::StandardError(), report && platform::StandardErrorIsTerminal(),
                    platform::StandardErrorColumns());
    bool anyFound = false; // a file would change or would fail, or an error
    // A file that an earlier folder's run converts is converted when a later
    // listing of it comes (the same folder given twice, a link to it).
    conversion::ChangedFiles changed;
    for (ListedFolder& listed : folders) {
        FolderCounts counts;
        std::string current;
        try {
            conversion::ThrowIfInterrupted();
            counts = RunFolder(listed.folder, std::move(listed.names), mode, bar,
                               report ? &platform::StandardOutput() : nullptr,
                               platform::StandardError(), current, changed);
        } catch (const conversion::Interrupted& interrupted) {
            StopAtFailure(bar, listed.folder, current, interrupted);
            return kExitInterruptedBase + interrupted.Signal();
        } catch (const std::exception& failure) {
            StopAtFailure(bar, listed.folder, current, failure);
            return kExitFailure;
        }
        bar.Clear();
        if (report && (mode.m_check || !mode.m_validate)) {
            platform::StandardOutput()
                << FolderSummaryLine(listed.folder, mode.m_check, counts.m_changed,
                                     counts.m_unchanged, counts.m_failed, counts.m_skipped)
                << '\n'
                << std::flush;
        }
        if (report && mode.m_validate) {
            platform::StandardOutput()
                << ValidationSummaryLine(listed.folder, counts.m_validated, counts.m_withErrors,
                                         counts.m_errors, counts.m_warnings, counts.m_notValidated)
                << '\n'
                << std::flush;
        }
        anyFound = anyFound || (mode.m_check && (counts.m_changed > 0 || counts.m_failed > 0)) ||
                   counts.m_errors > 0 || counts.m_notValidated > 0;
    }
    if (ReportFailed()) {
        ShowMessage(kCannotWriteReport);
        return kExitFailure;
    }
    return anyFound ? kExitFailure : kExitDone;
}

} // namespace

int RunConvertTool(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        platform::StandardOutput() << HelpText() << std::flush;
        break;
    case CommandLine::Action::Version:
        platform::StandardOutput() << kProgramName << ' ' << display::GetVersionText() << '\n'
                                   << std::flush;
        break;
    case CommandLine::Action::Usage:
        return UsageError(commandLine.usageError);
    case CommandLine::Action::Convert:
        return ConvertFolders(commandLine);
    }
    if (ReportFailed()) {
        ShowMessage(kCannotWriteReport);
        return kExitFailure;
    }
    return kExitDone;
}

} // namespace cli
