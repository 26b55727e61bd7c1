#pragma once

#include "cabrillo/LogValidator.h"
#include "conversion/FileReport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace cli {

// The report's lines, one fixed form each, so that scripts can read them (names
// shell-quoted where they need it, display/ShellQuote.h):
//   b.log: 12 LF, 0 CR, 3 CR LF line ends; 2 "QSO;" lines repaired
//   a.cbr: unchanged
//   c.log: read-only flag cleared
// The repaired lines are left out when there are none ("1 "QSO;" line
// repaired" for one). A changed file's line may end with "; CR LF added at
// the end" (its last line had no line end, or the file was empty), "; end
// marker dropped" and "; read-only flag cleared". In check mode the part
// after the name starts with "would change: ".
std::string FileReportLine(const std::string& name, const conversion::FileReport& report, bool check);

// The line for a file that is not text and is left as it is:
//   x.cbr.zip: skipped: not text (NUL byte at offset 4)
//   u.log: skipped: not text (UTF-16 byte-order mark)
// In check mode "would skip: " instead of "skipped: ".
std::string SkippedLine(const std::string& name, const conversion::NotText& reason, bool check);

// Check mode's line for a file that the conversion would refuse:
//   b.log: would fail: Cannot open file /home/op/logs/b.log.
std::string WouldFailLine(const std::string& name, const std::exception& failure);

// A failure's message as the tool shows it: the path in a FileFailure's
// message quoted as the names are.
std::string FailureText(const std::exception& failure);

// The line after a folder's file lines:
//   /home/op/logs: 4 files converted, 3 changed, 1 unchanged
//   /home/op/logs: 4 files checked, 3 would change, 1 unchanged
//   /home/op/logs: 5 files checked, 3 would change, 1 unchanged, 1 would fail
//   /home/op/logs: 5 files converted, 3 changed, 1 unchanged, 1 skipped
std::string FolderSummaryLine(const std::string& folder, bool check, std::size_t changed,
                              std::size_t unchanged, std::size_t failed, std::size_t skipped);

// The validation's lines (--validate), in the form that editors and terminals
// take as a place in a file, and compilers write:
//   b.log:17: error: mode "SSB" is not one of CW, PH, FM, RY, DG
//   b.log:20: warning: a PH QSO in an entry of CATEGORY-MODE: CW; ...
//   notes.log: not a Cabrillo log
//   d.log: not validated: Cannot open file /home/op/logs/d.log.
//   /home/op/logs: 3 logs validated, 1 with 4 errors, 2 warnings
// The summary counts the Cabrillo logs read to their end, those with errors,
// their errors and all warnings; it ends with ", 1 not validated" when a
// file could not be read.
std::string FindingLine(const std::string& name, std::uint64_t line, cabrillo::Severity severity,
                        const std::string& message);
std::string NotCabrilloLine(const std::string& name);
std::string NotValidatedLine(const std::string& name, const std::exception& failure);
std::string ValidationSummaryLine(const std::string& folder, std::size_t validated,
                                  std::size_t withErrors, std::uint64_t errors,
                                  std::uint64_t warnings, std::size_t notValidated);

} // namespace cli
