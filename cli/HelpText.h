/*
 * Holds the fixed wording that the program prints about itself: the name that starts its messages,
 * the hint for wrong usage and the long help. The help is a template: ThisSystemsHelp() supplies
 * the parts that vary, and HelpText() puts them in place of the @NAME@ fields. The hint and the
 * help spell the program's name out, so a new value of display::kConvertToolName does not reach
 * them. Inside the raw string, quotation marks and backslashes need no escape, but a closing
 * parenthesis directly before a quotation mark would end the literal. Its sample report lines
 * repeat wording built in ReportText.cpp, so the two change together.
 */
#pragma once

#include "display/ToolName.h"

#include <string>

namespace cli {

// The program's name, as every message of it begins.
inline constexpr const char* kProgramName = display::kConvertToolName;

// The short hint after a usage error.
inline constexpr const char* kUsageHint =
    "Usage: razidediz-convert [--check] [--validate] [--quiet] FOLDER...\n"
    "Try 'razidediz-convert --help' for more information.\n";

// The help, with the parts that differ between systems as @NAME@ fields,
// filled in by HelpText() from the system's own parts (HelpText<System>.cpp).
inline constexpr const char* kHelpText =
    R"(Usage: razidediz-convert [--check] [--validate] [--quiet] FOLDER...
  or:  razidediz-convert --help | --version

Converts contest logs in place, as the Razidediz window does. For each FOLDER,
in order, every listed file whose name contains ".cbr" or ".log", in any letter
case, is rewritten (B.LOG, x.Cbr, a.log.bak and notes.logbook match; catalog
and log.txt do not), so that
  -  every line ends with CR LF, whatever it ended with before: LF alone, CR
     alone or CR LF; a last line without a line end gets one, and a file
     that ends with an LF alone gains an empty last line;
  -  a line that starts with "QSO;" starts with "QSO:" instead (exactly these
     four bytes, upper case).
Every other byte stays as it is. End markers (0x1A) at the very end of a file
are dropped; a file with data after an end marker is refused and left as it
is. A read-only file is converted and stays writable. A file that is not text
(it holds a zero byte, or begins with a UTF-16 byte-order mark: a zipped or
gzipped log, a UTF-16 export) is skipped and left exactly as it is.
@LISTING@
Options:
  -c, --check    Change nothing (no byte, attribute or modification time; no
                 new file) and list the files that a conversion would change,
                 refuse or skip.
      --validate
                 Change nothing and list, line by line, what a contest robot
                 following Cabrillo 3.0 would refuse in each log as the
                 conversion would leave it (see below); with --check, both in
                 one pass.
  -q, --quiet    No progress bar and no report: only failures and the status.
  -h, --help     Show this help.
      --version  Show the version.
@OPTION_FORMS@
Report, on standard output after each folder, one line per file, then the
folder's summary:
  a.cbr: unchanged
  b.log: 12 LF, 0 CR, 3 CR LF line ends; 2 "QSO;" lines repaired
  c.log: read-only flag cleared
  d.cbr.zip: skipped: not text (NUL byte at offset 4)
  @FOLDER@: 4 files converted, 2 changed, 1 unchanged, 1 skipped
The line ends counted are those that the file had; the repaired lines are
left out when there are none ("1 "QSO;" line repaired" for one). A changed
file's line may end with "; CR LF added at the end", "; end marker dropped"
and "; read-only flag cleared". "unchanged": no byte, mode or owner changed.
A file that is not text reads "skipped: not text" and why, in brackets:
(NUL byte at offset N) or (UTF-16 byte-order mark); ", N skipped" then ends
the summary. With --check only the files that would change, fail or be
skipped are listed ("b.log: would change: ...", "d.log: would fail: MESSAGE",
"e.log: would skip: ..."), the check goes on after a file that would fail,
and the summary reads "@FOLDER@: 2 files checked, 1 would change,
1 unchanged" (and ", 1 would fail" when one would). When every file is done,
every converted file and its rename are on disk. When a failure ends the
run, the files finished before it are listed, without a summary, and the
failure, after the name of its file, goes to standard error:
  razidediz-convert: x.log: File access denied.
@QUOTING@When standard error is a terminal, a progress bar shows the file being
converted and its place in the folder's list. A reader of the report that
goes away early (| head -1) ends the report, not the run: the run goes on to
its end and its status stands. A second run (or check) in a folder where one
is going on fails at once with "FOLDER is being converted by another run;
nothing was changed".

With --validate, every listed file that the conversion would take and that
has "START-OF-LOG:" at the start of one of its first lines is read as a
Cabrillo log (another is named once, "notes.log: not a Cabrillo log"). Each
finding goes on a line of its own, as NAME:LINE: error: or warning: and the
message, then the folder's summary:
  b.log:1: error: a byte-order mark (EF BB BF, as Notepad saves UTF-8)
    before START-OF-LOG:; robots look for it at the very start and refuse
    the log
  b.log:7: error: unknown tag QS0:; did you mean QSO:?
  b.log:9: error: mode "SSB" is not one of CW, PH, FM, RY, DG
  b.log:12: warning: a PH QSO in an entry of CATEGORY-MODE: CW; robots move
    it to MIXED or drop the QSOs of other modes
  @FOLDER@: 3 logs validated, 1 with 3 errors, 1 warning
An error is what a contest robot refuses, the log or the line: START-OF-LOG:
(3.0 or 2.0) not first, END-OF-LOG: missing or a QSO after it; a line without
a tag, or a tag a slip away from a known one; CALLSIGN: or CONTEST: missing
or twice; a value that Cabrillo does not list for CATEGORY-*, CERTIFICATE or
2.0's CATEGORY: (of CATEGORY-OVERLAY:, whose values sponsors add to, a
warning); a CLAIMED-SCORE: that is no integer; a QSO: line without
frequency (kHz within an amateur band, or a band), mode (CW, PH, FM, RY, DG),
a real date yyyy-mm-dd and UTC time hhmm, own call, exchange, the other call
and exchange (as many fields as sent, and a transmitter id 0 or 1 at the end
if any) in time order; a byte outside printable ASCII but in free text. A
warning is what a robot takes but may reclassify or a sponsor ask about: a
tag that no robot may know, a tag in lower case, text after END-OF-LOG:,
QSOs on another band or mode than CATEGORY-BAND: and CATEGORY-MODE: say or
sent under another call than CALLSIGN:. Blank lines, empty values, spaces
after the colon and letters beyond ASCII in NAME:, ADDRESS: and the like are
no finding; sponsors' tags (QTC:, Winter Field Day's CATEGORY: and
ARRL-SECTION:) and X-... are known. Line numbers and lines are those of the
converted log: LF alone ends a line, and "QSO;" counts as "QSO:". A file
that cannot be read, or that the conversion would refuse, is listed as
"d.log: not validated: MESSAGE", one that is not text as the conversion
lists it, "skipped: not text" and why, and the validation goes on.

Exit status:
  0  every file converted (files skipped as not text too); with --check: no
     file would change; with --validate: no error, every file read
  1  a failure, its message on standard error: the run stops there, the files
     before it stay converted, those after it are untouched; with --check:
     also when some file would change or would fail; with --validate: also
     when a log has an error or a file could not be read
  2  bad usage (no folder, an unknown option, a folder that does not exist or
     is not a folder): nothing is converted
@STOPPED@: the files
     before stay converted and are listed, the file in hand and those after
     it are untouched, no scratch file is left
)";

// The parts of the help that are each system's own.
struct SystemHelp {
    // Takes the place of @LISTING@, which has a line to itself with its line break already in the
    // template. "Options:" stands on the very next line, so a blank line between the two has to
    // come from this part, as a line break at its end. The members are listed in the order in
    // which their fields first appear in the help. All five are plain character pointers, so an
    // initializer with two of them swapped would still compile and put the texts in each other's
    // places.
    const char* m_listing;     // which files a folder's list holds; the folders after "--"
    // Takes the place of @OPTION_FORMS@, between the line for --version and the paragraph on the
    // report. As with the listing, the template adds a single line break after it, so a part
    // without one of its own at the end leaves "Report, on standard output" directly below.
    const char* m_optionForms; // other forms of the options
    // Stands in for @FOLDER@, which occurs three times: in the sample summaries of a conversion,
    // of a check and of a validation. Filling in just the first would leave the field's name in
    // the printed help. Real summaries pass the folder through display::ShellQuoted, so an example
    // that needs quotes has to bring them along. The second place is in the middle of a wrapped
    // paragraph, where a long path makes the line wider.
    const char* m_folder;      // a folder of the examples
    // Unlike the other parts, this one needs a line break at its end when it has text: in the
    // template @QUOTING@ is followed on the same line by "When standard error is a terminal".
    // Without the break, that sentence would run on from the part's last word. An empty part fits
    // as well, since the sentence then starts the line itself.
    const char* m_quoting;     // how names are quoted
    // Starts a line of the exit status table and is continued by ": the files" on the same line,
    // so it brings its own indent and ends without a line break. To line up with the entries
    // above, it takes two spaces, the status and the text from the sixth column on; the lines
    // after it in the template are indented by five spaces to match.
    const char* m_stopped;     // the statuses of a run that was stopped
};
// Returns a reference, so the object and the texts it points to have to outlive the call; the
// caller frees nothing. The members have no default values: one left out of an aggregate
// initializer is a null pointer, which must not be made into a std::string. A part with nothing to
// say is therefore an empty string.
const SystemHelp& ThisSystemsHelp();

// kHelpText with this system's parts.
std::string HelpText();

} // namespace cli
