#pragma once

#include "conversion/LogAnalysis.h"

#include <cstddef>
#include <string>

// The report's lines, one fixed form each, so that scripts can read them:
//   b.log: 12 LF, 0 CR, 3 CR LF line ends; 2 QSO; lines repaired
//   a.cbr: unchanged
// A changed file's line may end with "; CR LF added at the end" (its last line
// had no line end, or the file was empty) and "; end marker dropped".
std::string FileReportLine(const std::string& name, const LogAnalysis& analysis);

// The line after a folder's file lines:
//   /home/op/logs: 4 files converted, 3 changed, 1 unchanged
//   /home/op/logs: 4 files checked, 3 would change, 1 unchanged
std::string FolderSummaryLine(const std::string& folder, bool check, std::size_t changed,
                              std::size_t unchanged);
