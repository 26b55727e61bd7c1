/*
 * Runs the log converter as a separate process against temporary folders and compares its exit
 * status, standard output, standard error and the folders' contents with exact expected values. A
 * typical test fills a FileTestFolder, calls RunTool and then reads the files back; where nothing
 * may change, it compares a Snapshot from before the run with one taken after it. The expected
 * statuses are 0 for success, 1 for a failed file or report or a check that found work to do, and
 * 2 for a bad command line. Several tests run the tool more than once on the same folder, so the
 * order of runs and rewrites inside them matters.
 */
#include "tests/cli/ToolProcess.h"
#include "tests/support/FileTestFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Follows the message of a bad command line. Tests compare it as part of a prefix, so the tool may
// print more after this line without failing them.
constexpr const char* kUsageHint =
    "Usage: razidediz-convert [--check] [--validate] [--quiet] FOLDER...\n";

// Everything of a folder that a run could change: each entry's bytes (for
// files), mode and modification time, and the folder's own modification time,
// which any created or deleted name moves.
struct Snapshot {
    // Keyed by name, with bytes, full mode, seconds and nanoseconds. The mode keeps its file type
    // bits, so a file replaced by a folder or pipe of the same name also counts as a difference.
    std::map<std::string, std::tuple<std::string, mode_t, long, long>> entries;
    long folderSeconds = 0;
    long folderNanoseconds = 0;

    // Compares the three members in turn, so a rewrite that leaves the same bytes still shows
    // through its modification time.
    bool operator==(const Snapshot&) const = default;
};

// Uses lstat, so a symbolic link is recorded as itself and not as what it points to. Reading the
// files moves at most their access times, which are not recorded, so taking a snapshot does not
// disturb a later comparison.
Snapshot Take(const FileTestFolder& folder) {
    Snapshot snapshot;
    struct stat info {};
    ::lstat(folder.Path().c_str(), &info);
    snapshot.folderSeconds = info.st_mtim.tv_sec;
    snapshot.folderNanoseconds = info.st_mtim.tv_nsec;
    for (const std::string& name : folder.Names()) {
        ::lstat(folder.PathOf(name).c_str(), &info);
        // Opening a pipe for reading would block until a writer came, and a file without the
        // owner's read bit cannot be opened by an ordinary user. Both are recorded with empty
        // bytes and compared by mode and time alone.
        const bool readable = S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR) != 0;
        snapshot.entries[name] = {readable ? folder.Read(name) : std::string(), info.st_mode,
                                  info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }
    return snapshot;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions with the set-user, set-group and sticky
    // bits, so a result can be compared with a plain octal mode.
    return info.st_mode & 07777;
}

// A folder of logs as contesters have them: every kind of line end, typos in
// the tag, files the filters skip and entries the listing never shows.
void MakeMixedFolder(const FileTestFolder& folder) {
    // Already in the converted form, so the run must report it as unchanged.
    folder.Write("a.cbr", "START-OF-LOG: 3.0\r\nQSO: 1\r\n");
    // Three lone LF and two mistyped tags, with the correct second line between them, so the
    // report must count 3 line ends but 2 repairs. The file is also made read-only below, which
    // adds a third kind of change.
    folder.Write("b.log", "QSO; 1\nQSO: 2\nQSO; 3\n");
    // An upper-case extension and line ends of CR alone. It sorts between b.log and e.Cbr in the
    // report, which shows that the report's order ignores case.
    folder.Write("C.LOG", "x\ry\r");
    folder.Write("d.txt", "not\na log\n");
    // A mixed-case extension and no line end at all: the line end counts stay 0 while the repair
    // and the added CR LF are still reported.
    folder.Write("e.Cbr", "QSO; 9");
    folder.Write(".hidden.log", "hidden\n");
    ::mkdir(folder.PathOf("sub.log").c_str(), 0755);
    ::mkfifo(folder.PathOf("pipe.log").c_str(), 0644);
    ::chmod(folder.PathOf("b.log").c_str(), 0444);
}

TEST(ConvertToolTest, ConvertsAndReportsAMixedFolder) {
    FileTestFolder folder;
    MakeMixedFolder(folder);
    FileTestFolder second;
    second.Write("z.log", "QSO;\n");

    const ToolRun run = RunTool({folder.Path(), second.Path()});

    EXPECT_EQ(run.status, 0);
    // Each folder's file lines come before its own summary, and the second folder starts after the
    // first one's summary. The nouns follow their counts: "2 lines" but "1 line", "4 files" but "1
    // file". The names d.txt, .hidden.log, sub.log and pipe.log appear nowhere, not even in the
    // count of 4.
    EXPECT_EQ(run.out,
              "a.cbr: unchanged\n"
              "b.log: 3 LF, 0 CR, 0 CR LF line ends; 2 \"QSO;\" lines repaired; CR LF added "
              "at the end; read-only flag cleared\n"
              "C.LOG: 0 LF, 2 CR, 0 CR LF line ends\n"
              "e.Cbr: 0 LF, 0 CR, 0 CR LF line ends; 1 \"QSO;\" line repaired; CR LF added "
              "at the end\n" +
                  folder.Path() + ": 4 files converted, 3 changed, 1 unchanged\n" +
                  "z.log: 1 LF, 0 CR, 0 CR LF line ends; 1 \"QSO;\" line repaired; CR LF "
                  "added at the end\n" +
                  second.Path() + ": 1 file converted, 1 changed, 0 unchanged\n");
    EXPECT_EQ(run.err, "") << "no progress bar when stderr is not a terminal";

    EXPECT_EQ(folder.Read("a.cbr"), "START-OF-LOG: 3.0\r\nQSO: 1\r\n");
    // The last LF becomes CR LF and one more CR LF follows it, so the text ends in an empty line.
    // C.LOG below ends in a lone CR and gets no such addition, and e.Cbr, which had no line end,
    // gets just one CR LF.
    EXPECT_EQ(folder.Read("b.log"), "QSO: 1\r\nQSO: 2\r\nQSO: 3\r\n\r\n");
    EXPECT_EQ(folder.Read("C.LOG"), "x\r\ny\r\n");
    EXPECT_EQ(folder.Read("e.Cbr"), "QSO: 9\r\n");
    EXPECT_EQ(folder.Read("d.txt"), "not\na log\n");
    EXPECT_EQ(folder.Read(".hidden.log"), "hidden\n");
    EXPECT_EQ(second.Read("z.log"), "QSO:\r\n\r\n");
    // Tests the owner's write bit alone, so the result does not depend on which other permission
    // bits the conversion leaves set.
    EXPECT_EQ(ModeOf(folder.PathOf("b.log")) & S_IWUSR, S_IWUSR) << "read-only bit cleared";
    // Names come in byte order here, upper case before lower case, unlike the report. The exact
    // list also proves that the hidden file, the pipe and the subfolder survived.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".hidden.log", "C.LOG", "a.cbr", "b.log",
                                                        "d.txt", "e.Cbr", "pipe.log", "sub.log"}))
        << "no scratch file left";
}

// Zipped, gzipped and UTF-16 logs are named and left alone; they change
// neither the run's status nor the check's.
TEST(ConvertToolTest, FilesThatAreNotTextAreSkippedAndToldApart) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        const char* lines;
        const char* summary;
    };
    const Case cases[] = {
        {"check",
         {"--check"},
         0,
         "a.cbr.zip: would skip: not text (NUL byte at offset 6)\n"
         "u.log: would skip: not text (UTF-16 byte-order mark)\n",
         ": 3 files checked, 0 would change, 1 unchanged, 2 skipped\n"},
        {"run",
         {},
         0,
         "a.cbr.zip: skipped: not text (NUL byte at offset 6)\n"
         "b.log: unchanged\n"
         "u.log: skipped: not text (UTF-16 byte-order mark)\n",
         ": 3 files converted, 0 changed, 1 unchanged, 2 skipped\n"},
    };
    // Both cases share this folder, which works because neither the check nor the run may change
    // anything in it.
    FileTestFolder folder;
    // The explicit length keeps the bytes after the NUL, which would otherwise end the string. Six
    // bytes come before it, at offsets 0 to 5, hence "offset 6" in the report. The 0x1A at offset
    // 4 has data after it, yet the file must be skipped as not text and not refused for its end
    // marker.
    const std::string zipped("PK\x03\x04\x1A\n\0QSO;\n", 12);
    // There is a NUL at offset 3 too, but the byte-order mark must be the reason given.
    const std::string utf16("\xFF\xFEQ\0\n\0", 6);
    folder.Write("a.cbr.zip", zipped);
    // Already converted: the run lists it as unchanged, while the check gives it no line and just
    // counts it in the summary.
    folder.Write("b.log", "b\r\n");
    folder.Write("u.log", utf16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(folder.Path());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.lines + folder.Path() + c.summary);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(folder.Read("a.cbr.zip"), zipped);
        EXPECT_EQ(folder.Read("u.log"), utf16);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.cbr.zip", "b.log", "u.log"}));
    }
}

// The check's status is 1 as soon as one file would change and 0 when none would. A cleared
// read-only flag counts as a change on its own, even if the bytes are already right.
TEST(ConvertToolTest, CheckChangesNothingAndTellsByItsStatus) {
    struct Case {
        const char* what;
        bool convertFirst;
        bool readOnlyAgain; // b.log made read-only after the conversion
        int status;
        std::vector<std::string> lines; // before the summary
        const char* summary;
    };
    const Case cases[] = {
        {"files would change",
         false,
         false,
         1,
         {"b.log: would change: 3 LF, 0 CR, 0 CR LF line ends; 2 \"QSO;\" lines repaired; CR LF "
          "added at the end; read-only flag cleared",
          "C.LOG: would change: 0 LF, 2 CR, 0 CR LF line ends",
          "e.Cbr: would change: 0 LF, 0 CR, 0 CR LF line ends; 1 \"QSO;\" line repaired; CR LF "
          "added at the end"},
         ": 4 files checked, 3 would change, 1 unchanged"},
        {"all converted already",
         true,
         false,
         0,
         {},
         ": 4 files checked, 0 would change, 4 unchanged"},
        {"converted, but read-only again",
         true,
         true,
         1,
         {"b.log: would change: read-only flag cleared"},
         ": 4 files checked, 1 would change, 3 unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileTestFolder folder;
        MakeMixedFolder(folder);
        // Converting with the tool itself ties the two modes together: what a run leaves behind
        // must be what the check accepts as done.
        if (c.convertFirst) {
            ASSERT_EQ(RunTool({"--quiet", folder.Path()}).status, 0);
        }
        // Has to come after the conversion, which clears the flag.
        if (c.readOnlyAgain) {
            ::chmod(folder.PathOf("b.log").c_str(), 0444);
        }
        // Taken after all preparation, so that any difference found later comes from the check
        // alone.
        const Snapshot before = Take(folder);

        const ToolRun run = RunTool({"--check", folder.Path()});

        EXPECT_EQ(run.status, c.status);
        std::string expected;
        for (const std::string& line : c.lines) {
            expected += line + "\n";
        }
        EXPECT_EQ(run.out, expected + folder.Path() + c.summary + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Take(folder) == before) << "bytes, modes, times or names changed";
    }
}

// The lines of a report, with what the check's words say in the run's: a
// check's lines are the run's, "would change" for "changed", and it lists no
// file that stays unchanged.
std::vector<std::string> AsTheRunSaysIt(const std::string& report, bool check) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Takes complete lines only: text after the last line feed is left out. `end` gets its value
    // in the condition, before the body or the step uses it.
    for (std::size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string line = report.substr(from, end - from);
        // A summary ends in ", 1 unchanged" and so on, without the colon, so it is kept.
        if (!check && line.ends_with(": unchanged")) {
            continue;
        }
        // The first pair names its type so that the type of the list can be deduced; the bare
        // braces after it could not supply one. The comma in " would change, " keeps the summary's
        // wording apart from that of a file's line, which has a colon there.
        for (const auto& [checkWords, runWords] :
             {std::pair<std::string, std::string>{" checked, ", " converted, "},
              {" would change, ", " changed, "},
              {": would change: ", ": "}}) {
            if (const std::size_t at = line.find(checkWords); check && at != std::string::npos) {
                line.replace(at, checkWords.size(), runWords);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// A folder given twice, under its own name or through a link, or a second
// folder that holds another hard link of one of its logs: the run converts a
// log at its first listing and finds it converted at the next, and the check
// says so too.
TEST(ConvertToolTest, CheckOfAFolderListedTwiceSaysWhatTheRunDoes) {
    const std::vector<std::vector<std::string>> cases = {
        {"D", "D"}, {"D", "link to D"}, {"link to D", "D", "D"}, {"D", "E"}};
    for (const std::vector<std::string>& given : cases) {
        FileTestFolder top;
        ASSERT_EQ(::mkdir(top.PathOf("D").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(top.PathOf("E").c_str(), 0755), 0);
        // The one log that needs converting. Its neighbour b.log is already in the final form, so
        // D's first summary must count 1 changed and 1 unchanged.
        top.Write("D/a.log", "QSO; 1\n");
        top.Write("D/b.log", "QSO: 2\r\n\r\n");
        // The link's target is relative to the folder that holds the link, so it leads to the D
        // beside it.
        ASSERT_EQ(::symlink("D", top.PathOf("link to D").c_str()), 0);
        // Gives the bytes of a.log a second name in another folder. In the case of D and E, the
        // run must find h.log converted once a.log is, so both names must still lead to the
        // converted bytes.
        ASSERT_EQ(::link(top.PathOf("D/a.log").c_str(), top.PathOf("E/h.log").c_str()), 0);
        std::vector<std::string> arguments;
        for (const std::string& folder : given) {
            arguments.push_back(top.PathOf(folder));
        }
        SCOPED_TRACE(testing::PrintToString(given));
        // The check has to go first, while the logs are unconverted. The option is then taken off
        // again, so the run gets exactly the same folders in the same order.
        arguments.insert(arguments.begin(), "--check");
        const ToolRun check = RunTool(arguments);
        arguments.erase(arguments.begin());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(check.err + run.err, "");
        EXPECT_EQ(AsTheRunSaysIt(check.out, true), AsTheRunSaysIt(run.out, false));
        // The first listing changes a.log, no later one anything.
        const std::size_t first = run.out.find(" 1 changed, ");
        // Exactly one summary may count a change: the search must succeed once, and a second
        // search starting just past that hit must fail.
        EXPECT_NE(first, std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(" 1 changed, ", first + 1), std::string::npos) << run.out;
    }
}

// A folder whose second log holds data after its end marker, and a folder
// after it.
struct FailingFolders {
    FailingFolders() {
        folder.Write("a.log", "a\n");
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the "da" of "data" would become part of the escape.
        folder.Write("b.log", "b\r\n\x1A"
                              "data");
        folder.Write("c.log", "c\n");
        later.Write("d.log", "d\n");
    }
    // The tool's message for b.log, shared by the tests so that run and check are held to the same
    // wording. It names the full path, while the prefix before it in the output has the bare name.
    std::string Refusal() const {
        return "Data follows the end marker (0x1A) in " + folder.PathOf("b.log") +
               "; the file was not changed.";
    }
    FileTestFolder folder;
    FileTestFolder later;
};

TEST(ConvertToolTest, FailureStopsTheRunWithTheWindowsMessage) {
    FailingFolders folders;
    const Snapshot laterBefore = Take(folders.later);

    const ToolRun run = RunTool({folders.folder.Path(), folders.later.Path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: b.log: " + folders.Refusal() + "\n");
    EXPECT_EQ(run.out, "a.log: 1 LF, 0 CR, 0 CR LF line ends; CR LF added at "
                       "the end\n")
        << "the files finished before the failure, no summary";
    EXPECT_EQ(folders.folder.Read("a.log"), "a\r\n\r\n");
    EXPECT_EQ(folders.folder.Read("b.log"), "b\r\n\x1A"
                                            "data");
    EXPECT_EQ(folders.folder.Read("c.log"), "c\n");
    EXPECT_EQ(folders.folder.Names(), (std::vector<std::string>{"a.log", "b.log", "c.log"}));
    EXPECT_TRUE(Take(folders.later) == laterBefore) << "a folder after the failure was touched";
}

// Unlike the run, the check carries on past b.log, to c.log and to the next folder. The refusal is
// part of the report on standard output, so standard error stays empty, and the status is 1.
TEST(ConvertToolTest, CheckListsTheFileThatWouldFailAndGoesOn) {
    FailingFolders folders;
    const Snapshot before = Take(folders.folder);
    const Snapshot laterBefore = Take(folders.later);

    const ToolRun run = RunTool({"--check", folders.folder.Path(), folders.later.Path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    const std::string lf = "would change: 1 LF, 0 CR, 0 CR LF line ends; "
                           "CR LF added at the end\n";
    // The "would fail" count stands only in the summary of the folder that has such a file; the
    // second folder's summary ends after the unchanged count.
    EXPECT_EQ(run.out, "a.log: " + lf + "b.log: would fail: " + folders.Refusal() + "\n" +
                           "c.log: " + lf + folders.folder.Path() +
                           ": 3 files checked, 2 would change, 0 unchanged, 1 would fail\n" +
                           "d.log: " + lf + folders.later.Path() +
                           ": 1 file checked, 1 would change, 0 unchanged\n");
    EXPECT_TRUE(Take(folders.folder) == before);
    EXPECT_TRUE(Take(folders.later) == laterBefore);
}

// Quiet, the check still says which file would fail and why: the status
// alone would not.
TEST(ConvertToolTest, QuietCheckStillShowsTheFileThatWouldFail) {
    FailingFolders folders;
    const Snapshot before = Take(folders.folder);

    const ToolRun run = RunTool({"--check", "--quiet", folders.folder.Path()});

    // With the report silenced, the line about b.log moves from standard output to standard error
    // and gains the program's name in front.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "razidediz-convert: b.log: would fail: " + folders.Refusal() + "\n");
    EXPECT_TRUE(Take(folders.folder) == before);
}

// Mode 000 makes b.log fail on opening, between two good files: a.log must already be converted
// and c.log untouched. Quiet silences the report but not the error.
TEST(ConvertToolTest, UnreadableFileFailsWithCannotOpenFile) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root, which may read a file of mode 000";
    }
    FileTestFolder folder;
    folder.Write("a.log", "a\n");
    folder.Write("b.log", "b\n");
    folder.Write("c.log", "c\n");
    ::chmod(folder.PathOf("b.log").c_str(), 0);

    const ToolRun run = RunTool({"--quiet", folder.Path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "razidediz-convert: b.log: Cannot open file " + folder.PathOf("b.log") + ".\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Read("a.log"), "a\r\n\r\n");
    EXPECT_EQ(folder.Read("c.log"), "c\n");
}

// The log itself stays writable; it is the folder that refuses new entries. The message has no
// path in it, so the "x.log" in front is all that tells the user which file failed.
TEST(ConvertToolTest, FailureOfAFileIsNamedByTheFile) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root, which may write into a folder of mode 0555";
    }
    FileTestFolder folder;
    folder.Write("x.log", "x\n");
    ::chmod(folder.Path().c_str(), 0555);

    const ToolRun run = RunTool({folder.Path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: x.log: File access denied.\n");
    EXPECT_EQ(folder.Read("x.log"), "x\n");
}

// A status without a classic text of its own says what the system says.
TEST(ConvertToolTest, FailureOfAFolderIsNamedByTheFolderWithTheSystemsDescription) {
    // A link to itself: the folder's name exists, but resolving it fails.
    FileTestFolder parent;
    const std::string loop = parent.PathOf("loop");
    // The target is the link's own name, so resolving it never ends and the system gives up. Since
    // the name exists, this counts as a failure with status 1 and not as bad usage, which gives 2
    // for a missing folder.
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);

    const ToolRun run = RunTool({loop});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: " + loop +
                           ": I/O error 1040 (Too many levels of symbolic links)\n");
}

// Sorting makes a comparison independent of the order in which lines were printed. Text after the
// last line feed is left out.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every name is printed as a shell would take it back, so no name can add a
// line of its own to the report or to a message.
TEST(ConvertToolTest, NamesAreQuotedSoThatNoneCanForgeALine) {
    FileTestFolder parent;
    const std::string folder = parent.PathOf("logs\nx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Printed raw, this name would put a line "ok.log: unchanged" into the report, about a file
    // that does not exist.
    parent.Write("logs\nx/ok.log: unchanged\nx.log", "a\r\n");
    parent.Write("logs\nx/a b.log", "b\r\n");
    // A name in UTF-8 letters needs no quotes and must come out as it is. The literal is split
    // before the "d", which is a hex digit and would join the escape.
    parent.Write("logs\nx/\xc5\x82\xc3\xb3"
                 "d\xc5\xba.log",
                 "c\r\n");
    // Shell quoting in pieces: plain text in single quotes and the line feed as $'\n', set side by
    // side so that a shell joins them into one word again.
    const std::string shownFolder = "'" + parent.Path() + "/logs'$'\\n''x'";

    const ToolRun run = RunTool({folder});

    EXPECT_EQ(run.status, 0);
    // Both sides are sorted, so the test fixes what is printed but not the order of these unusual
    // names.
    EXPECT_EQ(SortedLines(run.out),
              SortedLines("'ok.log: unchanged'$'\\n''x.log': unchanged\n"
                          "'a b.log': unchanged\n"
                          "\xc5\x82\xc3\xb3"
                          "d\xc5\xba.log: unchanged\n" +
                          shownFolder + ": 3 files converted, 0 changed, 3 unchanged\n"));

    // An escape sequence in the name could erase the line on a terminal. The file also has data
    // after its end marker, so its name appears twice in the error, bare and within the full path,
    // and must be quoted in both places.
    parent.Write("logs\nx/bad\x1b[2K.log", "b\r\n\x1A"
                                           "data");
    const ToolRun failed = RunTool({"--quiet", folder});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "razidediz-convert: 'bad'$'\\033''[2K.log': Data follows the end "
                          "marker (0x1A) in '" +
                              parent.Path() +
                              "/logs'$'\\n''x/bad'$'\\033''[2K.log'; the file was not "
                              "changed.\n");

    // A carriage return could let later text overwrite the start of the message. The usage error
    // for a missing folder must quote names as well.
    const ToolRun missing = RunTool({parent.PathOf("gone\r")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind(
                  "razidediz-convert: No such folder: '" + parent.Path() + "/gone'$'\\r'\n", 0),
              0u)
        << missing.err;
}

// Each case must leave a.log unconverted, even where a valid folder comes before the bad one. The
// tool therefore has to check all its arguments before it converts the first file.
TEST(ConvertToolTest, BadUsageConvertsNothingAndExitsTwo) {
    FileTestFolder folder;
    folder.Write("a.log", "a\n");
    folder.Write("file.txt", "x");
    const std::string missing = folder.PathOf("missing");
    const std::string file = folder.PathOf("file.txt");
    const std::string tooLong = folder.PathOf(std::string(300, 'a')); // past the name limit
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // In "-cx" the c is accepted and only the x is named as unknown. For "--bogus=1" the message
    // leaves out the value, and a known option that takes no value gets a message of its own.
    const Case cases[] = {
        {{}, "No folder given."},
        {{"--check"}, "No folder given."},
        {{"--bogus", folder.Path()}, "Unknown option '--bogus'."},
        {{"--bogus=1", folder.Path()}, "Unknown option '--bogus'."},
        {{"-x", folder.Path()}, "Unknown option '-x'."},
        {{"-cx", folder.Path()}, "Unknown option '-x'."},
        {{"--check=yes", folder.Path()}, "Unexpected value after '--check'."},
        {{"--validate=no", folder.Path()}, "Unexpected value after '--validate'."},
        {{"--validate"}, "No folder given."},
        {{folder.Path(), missing}, "No such folder: " + missing + "."},
        {{folder.Path(), tooLong}, "No such folder: " + tooLong + "."},
        {{folder.Path(), file}, "Not a folder: " + file + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. The output is streamed on failure because the comparison shows nothing but
        // positions.
        EXPECT_EQ(run.err.rfind("razidediz-convert: " + c.message + "\n" + kUsageHint, 0), 0u)
            << run.err;
        EXPECT_EQ(folder.Read("a.log"), "a\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.log", "file.txt"}));
    }
}

TEST(ConvertToolTest, ResolvesARelativeFolder) {
    FileTestFolder parent;
    ::mkdir(parent.PathOf("logs").c_str(), 0755);
    parent.Write("logs/a.log", "a\n");

    // The braces start the tool in `parent`, without a terminal for standard error and with no
    // special target for standard output.
    const ToolRun run = RunTool({"logs"}, {parent.Path(), false, {}});

    EXPECT_EQ(run.status, 0);
    // The summary must show the full path although "logs" was given.
    EXPECT_NE(run.out.find(parent.PathOf("logs") + ": 1 file converted, 1 changed"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(parent.Read("logs/a.log"), "a\r\n\r\n");
}

// A chain of folders below `top` whose deepest one has a longer path than
// the system takes in one call: made and removed through descriptors, level
// by level, as no path to it can be.
class DeepFolder {
public:
    // Each level adds 200 characters and a slash, so 25 levels make 25 * 201 = 5,025, beyond the
    // 4,096 that Linux takes for one path.
    static constexpr int kLevels = 25; // over 5,000 characters
    // Stays below the usual limit of 255 characters for a single name, so it is the whole path
    // that is too long and not one part of it.
    const std::string m_level = std::string(200, 'd');

    // Opens each new folder relative to the descriptor of the one above, so no call sees more than
    // one name. A failed open is stored too and ends the loop, which leaves a negative descriptor
    // at the back for Made() to find.
    explicit DeepFolder(const std::string& top) {
        m_chain.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int level = 0; level < kLevels && m_chain.back() >= 0; ++level) {
            ::mkdirat(m_chain.back(), m_level.c_str(), 0755);
            m_chain.push_back(
                ::openat(m_chain.back(), m_level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    // Works from the bottom up, because a folder can be removed only once it is empty: first the
    // log, then each level through the still open descriptor of its parent. The descriptor of
    // `top` is closed last.
    ~DeepFolder() {
        ::unlinkat(m_chain.back(), "a.log", 0);
        for (std::size_t level = m_chain.size() - 1; level > 0; --level) {
            ::close(m_chain[level]);
            ::unlinkat(m_chain[level - 1], m_level.c_str(), AT_REMOVEDIR);
        }
        ::close(m_chain.front());
    }
    // The size alone is not enough, since a failed open at the last level also brings the chain to
    // 26 entries.
    bool Made() const { return m_chain.size() == kLevels + 1 && m_chain.back() >= 0; }
    // Returns nothing because the fatal assertions need a void function. They leave only this
    // function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Write(const std::string& bytes) const {
        const int log = ::openat(m_chain.back(), "a.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(log, 0);
        ASSERT_EQ(::write(log, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(log);
    }
    // Returns at most 100 bytes, enough for these short logs. If the log cannot be opened or read,
    // the result is empty and the caller's comparison fails.
    std::string Read() const {
        const int log = ::openat(m_chain.back(), "a.log", O_RDONLY);
        std::string bytes(100, '\0');
        const ssize_t done = ::read(log, bytes.data(), bytes.size());
        ::close(log);
        return bytes.substr(0, done < 0 ? 0 : static_cast<std::size_t>(done));
    }

private:
    // Open descriptors owned by this object: index 0 is `top`, and index n is the folder n levels
    // below it.
    std::vector<int> m_chain;
};

// A folder deeper than that limit, named from the folder above it or as "."
// from within it, is converted (and checked) all the same.
TEST(ConvertToolTest, FolderDeeperThanThePathLimitIsConverted) {
    FileTestFolder top;
    // Declared after `top`, so it is destroyed first and empties the chain while `top` still
    // exists.
    const DeepFolder deep(top.Path());
    ASSERT_TRUE(deep.Made());
    struct Case {
        int levels; // where the tool starts, below `top`
        std::string folder;
        std::string shown;
    };
    // The first case starts in the deepest folder itself, the second one level above it. The
    // trailing slash given in the second must not show up in the summary.
    const Case cases[] = {{DeepFolder::kLevels, ".", "."},
                          {DeepFolder::kLevels - 1, deep.m_level + "/", deep.m_level}};
    // The shell goes down level by level, as no path to the folder is taken.
    const std::string descend = "for ((i = 0; i < $1; ++i)); do cd \"$2\" || exit 9; done; "
                                "shift 2; exec \"$0\" \"$@\"";
    const std::string lines = "1 LF, 0 CR, 0 CR LF line ends; 1 \"QSO;\" line repaired; CR LF "
                              "added at the end\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Written anew for each case, because the run of the case before has converted the log.
        ASSERT_NO_FATAL_FAILURE(deep.Write("QSO; 1\n"));
        const auto tool = [&](const std::vector<std::string>& arguments) {
            // After the script, bash takes the next words as $0, $1 and $2: the tool, the number
            // of levels and the folder name. The script's "shift 2" drops the last two, so "$@"
            // holds just the tool's arguments, and exec makes the tool's status and output those
            // of the child.
            std::vector<std::string> command = {"-c", descend, RAZIDEDIZ_CONVERT,
                                                std::to_string(c.levels), deep.m_level};
            command.insert(command.end(), arguments.begin(), arguments.end());
            return ChildProcess("/bin/bash", command, {top.Path(), false, {}}).Wait();
        };
        const ToolRun check = tool({"--check", c.folder});
        EXPECT_EQ(check.err, "");
        EXPECT_EQ(check.out, "a.log: would change: " + lines + c.shown +
                                 ": 1 file checked, 1 would change, 0 unchanged\n");
        const ToolRun run = tool({c.folder});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out,
                  "a.log: " + lines + c.shown + ": 1 file converted, 1 changed, 0 unchanged\n");
        EXPECT_EQ(deep.Read(), "QSO: 1\r\n\r\n");
    }
}

// The same folder named by a path longer than that limit cannot be opened
// through it: the tool says so (not that there is no such folder, which the
// user can see there is), and changes nothing. A path of that length that
// leads nowhere is still no folder.
TEST(ConvertToolTest, PathPastThePathLimitIsSaidToBeTooLong) {
    FileTestFolder top;
    const DeepFolder deep(top.Path());
    ASSERT_TRUE(deep.Made());
    ASSERT_NO_FATAL_FAILURE(deep.Write("QSO; 1\n"));
    // Starts with one level, so the loop adds 24 more: 25 * 200 characters and 24 slashes, 5,024
    // in all. The path is relative to `top`, where the tool is started.
    std::string path = deep.m_level;
    for (int level = 1; level < DeepFolder::kLevels; ++level) {
        path += "/" + deep.m_level;
    }
    const std::string missing = path + "/missing";
    struct Case {
        std::string folder;
        std::string message;
    };
    // Both paths are past the limit, so the length alone cannot decide the message: the tool has
    // to find out whether the folder exists.
    const Case cases[] = {
        {path, "Path too long: " + path + "; give the folder from a folder nearer to it."},
        {missing, "No such folder: " + missing + "."},
    };
    for (const Case& c : cases) {
        for (const bool check : {false, true}) {
            // Cut to 20 characters, as the full message contains the path of over 5,000.
            SCOPED_TRACE(c.message.substr(0, 20) + (check ? " (check)" : ""));
            const ToolRun run = RunTool(check ? std::vector<std::string>{"--check", c.folder}
                                              : std::vector<std::string>{c.folder},
                                        {top.Path(), false, {}});
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("razidediz-convert: " + c.message + "\n" + kUsageHint, 0), 0u)
                << run.err;
        }
    }
    // Checked once after all four runs; the mistyped tag and the lone LF show that none of them
    // converted the log.
    EXPECT_EQ(deep.Read(), "QSO; 1\n");
}

TEST(ConvertToolTest, FolderThatStartsWithADashGoesAfterTheSeparator) {
    FileTestFolder parent;
    ::mkdir(parent.PathOf("-logs").c_str(), 0755);
    parent.Write("-logs/a.log", "a\n");

    // Without the separator, "-logs" would be taken for a group of option letters.
    const ToolRun run = RunTool({"--quiet", "--", "-logs"}, {parent.Path(), false, {}});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(parent.Read("-logs/a.log"), "a\r\n\r\n");
}

TEST(ConvertToolTest, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
    FileTestFolder folder;
    folder.Write("a.txt", "x");
    folder.Write("b.log", "b\n");
    folder.Write("c.cbr", "c\n");

    // The `true` gives the tool a terminal as standard error, the condition for the progress bar.
    const ToolRun shown = RunTool({folder.Path()}, {{}, true, {}});
    EXPECT_EQ(shown.status, 0);
    // The bar counts all three names of the folder, with a.txt as the first. It is skipped without
    // being shown, so the first log appears as 2 of 3.
    EXPECT_NE(shown.err.find("2/3 b.log"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("3/3 c.cbr"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find("a.txt"), std::string::npos) << "skipped names are not shown";
    EXPECT_EQ(shown.out.find('\r'), std::string::npos) << "no progress on stdout";

    // The first run converted b.log, so it is put back. The last check can then prove that the
    // quiet run did its work and did not merely print nothing.
    folder.Write("b.log", "b\n");
    const ToolRun quiet = RunTool({"--quiet", folder.Path()}, {{}, true, {}});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(folder.Read("b.log"), "b\r\n\r\n");
}

TEST(ConvertToolTest, ReportThatCannotBeWrittenIsAFailure) {
    FileTestFolder folder;
    folder.Write("a.log", "a\n");

    // Standard output goes to /dev/full, where writes fail as on a full disk. A report lost this
    // way must turn the status to 1 even though no file failed.
    const ToolRun run = RunTool({folder.Path()}, {{}, false, "/dev/full"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: Cannot write the report to standard output.\n");
}

TEST(ConvertToolTest, VersionAndHelp) {
    const ToolRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "razidediz-convert 1.00\n");

    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Looks for key terms only, so the help text can be reworded as long as these topics stay in
    // it.
    for (const char* topic :
         {"\".cbr\"", "\".log\"", "CR LF", "\"QSO;\"", "--check", "Exit status"}) {
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
    }
}

} // namespace
