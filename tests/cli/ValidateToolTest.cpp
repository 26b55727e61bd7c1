/*
 * Runs the built converter as a child process with --validate on small folders of logs and
 * compares its exit status and printed text with exact expectations. The sample logs below are
 * shared: MakeFolder lays them out for the first and third test, while the second writes a single
 * log of its own. Expected texts are written with "@" for the folder's path or are built from that
 * path, since it differs from folder to folder. Status 0 means that no error was found and every
 * log could be read; findings and unreadable files both give 1.
 */
#include "tests/cli/ToolProcess.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Already in the converted form, CR LF ends and "QSO:" tags, so --check counts it as the one
// unchanged file.
constexpr const char* kGoodLog = "START-OF-LOG: 3.0\r\n"
                                 "CALLSIGN: SP9X\r\n"
                                 "CONTEST: CQ-WW-CW\r\n"
                                 "QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14\r\n"
                                 "END-OF-LOG:\r\n";
// Right once converted: LF ends and the "QSO;" slip.
constexpr const char* kMendedLog = "START-OF-LOG: 3.0\n"
                                   "CALLSIGN: SP9X\n"
                                   "CONTEST: CQ-WW-CW\n"
                                   "QSO; 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14\n"
                                   "END-OF-LOG:\n";
constexpr const char* kBadLog = "START-OF-LOG: 3.0\n"
                                "CALLSIGN: SP9X\n"
                                "CONTEST: CQ-WW-CW\n"
                                "QS0: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14\n"
                                "QSO: 14025 SSB 2024-11-23 0001 SP9X 599 16 DL2ABC 599 15\n"
                                "END-OF-LOG:\n";

// A folder of logs (the bad one when asked for), a file that is no log and
// one that the run does not take.
void MakeFolder(const FileTestFolder& folder, bool withBadLog) {
    folder.Write("a.cbr", kGoodLog);
    // Passes although its bytes hold "QSO;", so the validation must judge the log as converted,
    // not as stored.
    folder.Write("b.log", kMendedLog);
    if (withBadLog) {
        // The space and the apostrophe make the tool print this name in double quotes, unlike the
        // plain names.
        folder.Write("it's bad.log", kBadLog);
    }
    // Taken by the run for its name, but no Cabrillo log: --check counts it among its 4 files,
    // while the validation names it and leaves it out of its count.
    folder.Write("debug.log", "started\n");
    // Holds the bad log's bytes on purpose: if the run took it, two more errors and one more log
    // would show in the output.
    folder.Write("notes.txt", kBadLog);
}

TEST(ValidateToolTest, ListsWhatARobotWouldRefuseAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool withBadLog;
        int status;
        std::string out; // the folder's path in place of "@"
    };
    // The counts follow from MakeFolder: a.cbr and b.log make 2 validated logs, the bad one a
    // third. With --check, b.log, debug.log and the bad log would change and a.cbr would not,
    // hence 4, 3 and 1. Findings come in file order, and for one file before its "would change"
    // line.
    const Case cases[] = {
        {"every log passes",
         {"--validate"},
         false,
         0,
         "debug.log: not a Cabrillo log\n"
         "@: 2 logs validated, 0 with errors, 0 warnings\n"},
        {"a log with findings",
         {"--validate"},
         true,
         1,
         "debug.log: not a Cabrillo log\n"
         "\"it's bad.log\":4: error: unknown tag QS0:; did you mean QSO:?\n"
         "\"it's bad.log\":5: error: mode \"SSB\" is not one of CW, PH, FM, RY, DG\n"
         "@: 3 logs validated, 1 with 2 errors, 0 warnings\n"},
        {"with --check, in one pass",
         {"--check", "--validate"},
         true,
         1,
         "b.log: would change: 5 LF, 0 CR, 0 CR LF line ends; 1 \"QSO;\" line repaired; CR LF "
         "added at the end\n"
         "debug.log: would change: 1 LF, 0 CR, 0 CR LF line ends; CR LF "
         "added at the end\n"
         "debug.log: not a Cabrillo log\n"
         "\"it's bad.log\":4: error: unknown tag QS0:; did you mean QSO:?\n"
         "\"it's bad.log\":5: error: mode \"SSB\" is not one of CW, PH, FM, RY, DG\n"
         "\"it's bad.log\": would change: 6 LF, 0 CR, 0 CR LF line ends; "
         "CR LF added at the end\n"
         "@: 4 files checked, 3 would change, 1 unchanged\n"
         "@: 3 logs validated, 1 with 2 errors, 0 warnings\n"},
        {"quiet: the status alone", {"--validate", "--quiet"}, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileTestFolder folder;
        MakeFolder(folder, c.withBadLog);
        const std::vector<std::string> before = folder.Names();
        std::vector<std::string> arguments = c.options;
        arguments.push_back(folder.Path());
        const ToolRun run = RunTool(arguments);
        std::string out = c.out;
        // Replaces every "@", as the number differs by case: two with --check, none when quiet.
        for (std::size_t at; (at = out.find('@')) != std::string::npos;) {
            out.replace(at, 1, folder.Path());
        }
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(folder.Read("a.cbr"), kGoodLog);
        EXPECT_EQ(folder.Read("b.log"), kMendedLog);
        // The same names as before the run: no scratch or lock file may stay behind.
        EXPECT_EQ(folder.Names(), before);
    }
}

// Only errors fail the validation: a log with warnings alone passes, one that
// a robot refuses for what stands before START-OF-LOG: fails, alone too.
TEST(ValidateToolTest, ErrorsAloneSetTheStatus) {
    const struct {
        const char* what;
        std::string log;
        int status;
        std::string out; // the folder's path in place of "@"
    } cases[] = {
        {"a warning",
         "START-OF-LOG: 3.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\nCATEGORY-MODE: CW\n"
         "QSO: 14225 PH 2024-11-23 0000 SP9X 59 15 DL1ABC 59 14\nEND-OF-LOG:\n",
         0,
         "a.log:5: warning: a PH QSO in an entry of CATEGORY-MODE: CW; robots move it to MIXED "
         "or drop the QSOs of other modes\n"
         "@: 1 log validated, 0 with errors, 1 warning\n"},
        {"a byte-order mark", std::string("\xEF\xBB\xBF") + kGoodLog, 1,
         "a.log:1: error: a byte-order mark (EF BB BF, as Notepad saves UTF-8) before "
         "START-OF-LOG:; robots look for it at the very start and refuse the log\n"
         "@: 1 log validated, 1 with 1 error, 0 warnings\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileTestFolder folder;
        folder.Write("a.log", c.log);
        const ToolRun run = RunTool({"--validate", folder.Path()});
        std::string out = c.out;
        // One replacement is enough, and each expected text must hold an "@": without one, find
        // gives npos and replace throws.
        out.replace(out.find('@'), 1, folder.Path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(folder.Read("a.log"), c.log);
    }
}

// An unreadable log must not end the run: debug.log, which comes after it, is still reported.
TEST(ValidateToolTest, FileThatCannotBeReadIsNamedAndTheRestIsRead) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root, which may read a file of mode 000";
    }
    FileTestFolder folder;
    MakeFolder(folder, false);
    // Bad content, so that "0 with errors" below also shows that nothing of it was judged.
    folder.Write("c.log", kBadLog);
    ASSERT_EQ(::chmod(folder.PathOf("c.log").c_str(), 0), 0);
    const ToolRun run = RunTool({"--validate", folder.Path()});
    // No log has errors here, yet the status is 1: a log that could not be validated fails the run
    // too.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "c.log: not validated: Cannot open file " + folder.PathOf("c.log") +
                           ".\ndebug.log: not a Cabrillo log\n" + folder.Path() +
                           ": 2 logs validated, 0 with errors, 0 warnings, 1 not validated\n");
    // The unreadable file is told in the report on standard output, not as an error of the tool.
    EXPECT_EQ(run.err, "");
}

} // namespace
