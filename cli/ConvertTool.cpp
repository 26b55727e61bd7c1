#include "cli/ConvertTool.h"

#include "cli/FolderRun.h"
#include "cli/HelpText.h"
#include "cli/ReportText.h"
#include "conversion/FileFailure.h"
#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "display/ErrorText.h"
#include "display/ShellQuote.h"
#include "display/VersionText.h"
#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/Interruption.h"
#include "platform/Terminal.h"

#include <exception>
#include <iostream>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1; // also: check mode found a file that would change
constexpr int kExitUsage = 2;
// An interrupted run exits with this plus the signal's number, as a shell
// reports a program that the signal ended.
constexpr int kExitInterruptedBase = 128;

constexpr const char* kNoSuchFolder = "No such folder: ";
constexpr const char* kNotAFolder = "Not a folder: ";
constexpr const char* kCannotWriteReport = "Cannot write the report to standard output";

void ShowMessage(const std::string& message) {
    std::cerr << kProgramName << ": " << ErrorDisplayText(message) << '\n' << std::flush;
}

// A failure on a file or folder: its name comes first, as in "x.log: File
// access denied.", since the message itself may not say which.
void ShowFailure(const std::string& name, const std::string& message) {
    ShowMessage(ShellQuoted(name) + ": " + message);
}

int UsageError(const std::string& message) {
    ShowMessage(message);
    std::cerr << kUsageHint << std::flush;
    return kExitUsage;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    ThrowIfFailed(platform::ListFolderFiles(folder, names));
    return names;
}

void PrintFileLines(const FolderReport& report, bool check) {
    for (const FolderReport::Entry& entry : report.entries) {
        if (!check || entry.analysis.m_changes) {
            std::cout << FileReportLine(entry.name, entry.analysis) << '\n';
        }
    }
}

void PrintReport(const std::string& folder, const FolderReport& report, bool check) {
    PrintFileLines(report, check);
    const std::size_t changed = report.Changed();
    std::cout << FolderSummaryLine(folder, check, changed, report.entries.size() - changed) << '\n'
              << std::flush;
}

// The tool's error display: the run over `folder` has stopped at `failure`;
// the files finished before it are reported (unless quiet), then the
// failure, named by its file, or by the folder when it came between files.
void StopAtFailure(ProgressBar& bar, const std::string& folder, const FolderReport& folderReport,
                   bool check, bool report, const std::exception& failure) {
    bar.Clear();
    if (report) {
        PrintFileLines(folderReport, check);
        std::cout << std::flush;
    }
    const auto* fileFailure = dynamic_cast<const FileFailure*>(&failure);
    ShowFailure(folderReport.current.empty() ? folder : folderReport.current,
                fileFailure ? fileFailure->MessageShowing(ShellQuoted(fileFailure->Path()))
                            : std::string(failure.what()));
}

// Resolves every folder before any is converted: a bad one is a usage error
// and must leave every folder as it was.
int ResolveAll(const std::vector<std::string>& given, std::vector<std::string>& folders) {
    for (const std::string& path : given) {
        std::string folder;
        int status = platform::ResolveFolder(path, folder);
        if (status == 0) {
            std::vector<std::string> names;
            status = platform::ListFolderFiles(folder, names);
        }
        if (status == platform::kStatusFileNotFound) {
            return UsageError(kNoSuchFolder + ShellQuoted(path));
        }
        if (status == platform::kStatusPathNotFound) {
            return UsageError(kNotAFolder + ShellQuoted(path));
        }
        if (status != 0) {
            ShowFailure(path, IoError(status).what());
            return kExitFailure;
        }
        folders.push_back(folder);
    }
    return kExitDone;
}

int ConvertFolders(const CommandLine& commandLine) {
    // Before anything is touched: from here on Ctrl-C, TERM and HUP end the
    // run where no file is left half done.
    if (const int status = platform::InstallInterruptionHandlers()) {
        ShowMessage(IoError(status).what());
        return kExitFailure;
    }
    std::vector<std::string> folders;
    if (const int status = ResolveAll(commandLine.folders, folders); status != kExitDone) {
        return status;
    }

    const bool check = commandLine.check;
    const bool report = !commandLine.quiet;
    ProgressBar bar(std::cerr, report && platform::StandardErrorIsTerminal(),
                    platform::StandardErrorColumns());
    bool anyChange = false;
    for (const std::string& folder : folders) {
        FolderReport folderReport;
        try {
            ThrowIfInterrupted();
            const std::vector<std::string> names = ListFolder(folder);
            if (check) {
                CheckListedFiles(folder, names, bar, folderReport);
            } else {
                ConvertListedFiles(folder, names, bar, folderReport);
            }
        } catch (const Interrupted& interrupted) {
            StopAtFailure(bar, folder, folderReport, check, report, interrupted);
            return kExitInterruptedBase + interrupted.Signal();
        } catch (const std::exception& failure) {
            StopAtFailure(bar, folder, folderReport, check, report, failure);
            return kExitFailure;
        }
        bar.Clear();
        if (report) {
            PrintReport(folder, folderReport, check);
        }
        anyChange = anyChange || folderReport.Changed() > 0;
    }
    if (!std::cout) {
        ShowMessage(kCannotWriteReport);
        return kExitFailure;
    }
    return check && anyChange ? kExitFailure : kExitDone;
}

} // namespace

int RunConvertTool(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << kHelpText << std::flush;
        break;
    case CommandLine::Action::Version:
        std::cout << kProgramName << ' ' << GetVersionText() << '\n' << std::flush;
        break;
    case CommandLine::Action::Usage:
        return UsageError(commandLine.usageError);
    case CommandLine::Action::Convert:
        return ConvertFolders(commandLine);
    }
    if (!std::cout) {
        ShowMessage(kCannotWriteReport);
        return kExitFailure;
    }
    return kExitDone;
}
