// razidediz-convert among other processes and limits: a reader of its report
// that goes away early, a small limit on open files, no thread to spare, a
// second run in the same folder, a reader of the folder that holds locks.

#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "platform/FolderLock.h"
#include "tests/cli/ToolProcess.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/HoldingLogger.h"
#include "tests/support/NoProgress.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kLogBefore = "QSO; 1\nQSO: 2\n";
constexpr const char* kLogAfter = "QSO: 1\r\nQSO: 2\r\n\r\n";

std::vector<std::string> WriteLogs(const FileTestFolder& folder, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(std::string("log").append(std::to_string(1000 + i)).append(".log"));
        folder.Write(names.back(), kLogBefore);
    }
    return names;
}

// Every log converted, and nothing else in the folder: no scratch file left.
void ExpectAllConverted(const FileTestFolder& folder, const std::vector<std::string>& names) {
    EXPECT_EQ(folder.Names(), names);
    for (const std::string& name : names) {
        ASSERT_EQ(folder.Read(name), kLogAfter) << name;
    }
}

// The reader of "| head -1" goes away as soon as it has what it wants; here
// it goes before the tool has written a line, so every line meets a closed
// pipe.
TEST(ConvertToolSurroundingsTest, ReaderThatClosesEarlyEndsTheReportNotTheRun) {
    FileTestFolder folder;
    const std::vector<std::string> names = WriteLogs(folder, 50);
    FileTestFolder pipeFolder;
    const std::string pipe = pipeFolder.PathOf("report");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Not inherited: the tool must be the pipe's writer alone with no reader.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    ChildProcess tool(RAZIDEDIZ_CONVERT, {folder.Path()}, {{}, false, pipe});
    // The tool has the pipe open once a read no longer finds its end.
    ASSERT_TRUE(WaitUntil([reader] {
        char byte;
        const ssize_t done = ::read(reader, &byte, 1);
        return done > 0 || (done < 0 && errno == EAGAIN);
    }));
    ::close(reader);
    const ToolRun run = tool.Wait();

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ExpectAllConverted(folder, names);
}

// A shell's "ulimit -n 32" (soft and hard) leaves room for few open files;
// "ulimit -Sn 32" only lowers the soft limit, which the tool raises again.
TEST(ConvertToolSurroundingsTest, SmallLimitOnOpenFilesConvertsAFolderOf300Logs) {
    for (const char* limit : {"-n 32", "-Sn 32"}) {
        SCOPED_TRACE(limit);
        FileTestFolder folder;
        const std::vector<std::string> names = WriteLogs(folder, 300);
        const ToolRun run =
            ChildProcess("/bin/bash",
                         {"-c", std::string("ulimit ") + limit + " && exec \"$0\" \"$@\"",
                          RAZIDEDIZ_CONVERT, "--quiet", folder.Path()})
                .Wait();
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        ExpectAllConverted(folder, names);
    }
}

// A shell's "ulimit -u 1": no thread can be started. The run goes on without
// leases, so a log that a logger holds open for writing is refused all the
// same, and the group's flush makes its calls one after another.
TEST(ConvertToolSurroundingsTest, NoThreadToSpareConvertsAndRefusesALogHeldOpenForWriting) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the limit on processes does not bind the superuser";
    }
    FileTestFolder folder;
    const std::vector<std::string> names = WriteLogs(folder, 20);
    folder.Write("z.log", kLogBefore);
    HoldingLogger logger(folder.PathOf("z.log"), ">>", "printf 'QSO: 3\\n' >&3");
    ASSERT_TRUE(logger.Holds());
    // A sanitizer build's leak check at the end needs a thread of its own.
    const ToolRun run =
        ChildProcess("/bin/bash",
                     {"-c",
                      "ulimit -u 1 && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                      "exec \"$0\" \"$@\"",
                      RAZIDEDIZ_CONVERT, "--quiet", folder.Path()})
            .Wait();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "razidediz-convert: z.log: Cannot open file " + folder.PathOf("z.log") + ".\n");
    EXPECT_EQ(logger.Finish().status, 0);
    EXPECT_EQ(folder.Read("z.log"), std::string(kLogBefore) + "QSO: 3\n");
    ASSERT_EQ(::unlink(folder.PathOf("z.log").c_str()), 0);
    ExpectAllConverted(folder, names);
}

// A shell's "ulimit -f" smaller than a converted copy: the write beyond it
// fails, the tool names that log, and the logs before it are converted; no
// scratch file is left.
TEST(ConvertToolSurroundingsTest, FileSizeLimitFailsTheLogThatReachesItAndLeavesNoScratchFile) {
    FileTestFolder folder;
    folder.Write("a.log", kLogBefore);
    std::string large;
    for (int line = 0; line < 100000; ++line) {
        large += "QSO; " + std::to_string(line) + "\n";
    }
    folder.Write("b.log", large);
    folder.Write("c.log", kLogBefore);
    const ToolRun run = ChildProcess("/bin/bash", {"-c", "ulimit -f 500 && exec \"$0\" \"$@\"",
                                                   RAZIDEDIZ_CONVERT, "--quiet", folder.Path()})
                            .Wait();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: b.log: I/O error 1027 (File too large)\n");
    EXPECT_EQ(folder.Read("a.log"), kLogAfter);
    EXPECT_EQ(folder.Read("b.log"), large);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.log", "b.log", "c.log"}));
}

// A second run (or check, or the windows' run) in a folder where a run is
// going on says so at once and changes nothing; the first one goes on
// undisturbed.
TEST(ConvertToolSurroundingsTest, SecondRunInTheFolderSaysSoAtOnceAndChangesNothing) {
    FileTestFolder folder;
    const std::vector<std::string> names = WriteLogs(folder, 1000);
    ChildProcess first(RAZIDEDIZ_CONVERT, {"--quiet", folder.Path()});
    // Held still once it has begun (its scratch file is there).
    ASSERT_TRUE(WaitUntil([&] { return folder.Exists("temp.txt"); }));
    ASSERT_EQ(::kill(first.Pid(), SIGSTOP), 0);
    std::vector<std::string> during;
    std::vector<std::string> bytes;
    for (const std::string& name : folder.Names()) {
        if (name != platform::FolderLock::kLockFileName) { // readable by nobody
            during.push_back(name);
            bytes.push_back(folder.Read(name));
        }
    }

    const std::string message = "razidediz-convert: " + folder.Path() + ": " + folder.Path() +
                                " is being converted by another run; nothing was changed.\n";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--check"}}) {
        std::vector<std::string> arguments = options;
        arguments.push_back(folder.Path());
        const ToolRun second = RunTool(arguments);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, message);
    }
    // The windows' run, the engine called in this process, is refused alike.
    NoProgress progress;
    try {
        conversion::ConvertFolder(folder.Path(), conversion::VectorNameList(names), progress,
                                  [] {});
        ADD_FAILURE() << "the windows' run went on";
    } catch (const std::exception& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  folder.Path() + " is being converted by another run; nothing was changed");
    }
    std::vector<std::string> now = during;
    now.push_back(platform::FolderLock::kLockFileName);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(folder.Names(), now);
    for (std::size_t i = 0; i < during.size(); ++i) {
        ASSERT_EQ(folder.Read(during[i]), bytes[i]) << during[i];
    }

    ASSERT_EQ(::kill(first.Pid(), SIGCONT), 0);
    const ToolRun run = first.Wait();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ExpectAllConverted(folder, names);
    EXPECT_EQ(RunTool({"--quiet", folder.Path()}).status, 0) << "the lock ends with its run";
}

// Whoever may only read a folder cannot keep its runs out: neither a lock on
// the folder itself, nor a read lock on a lock file that a killed run left
// behind (readable where the file system gives every file the same
// permissions, as FAT does). The run and its check go on.
TEST(ConvertToolSurroundingsTest, LocksOfAReaderKeepNoRunOrCheckOut) {
    const std::string lockFile = platform::FolderLock::kLockFileName;
    for (const bool onLockFile : {false, true}) {
        SCOPED_TRACE(onLockFile ? "a read lock on a lock file left behind"
                                : "a lock on the folder");
        FileTestFolder folder;
        const std::vector<std::string> names = WriteLogs(folder, 3);
        int reader = -1;
        if (onLockFile) {
            folder.Write(lockFile, "");
            ASSERT_EQ(::chmod(folder.PathOf(lockFile).c_str(), 0644), 0);
            reader = ::open(folder.PathOf(lockFile).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            struct flock range {};
            range.l_type = F_RDLCK;
            range.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &range), 0);
        } else {
            reader = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            ASSERT_EQ(::flock(reader, LOCK_EX | LOCK_NB), 0);
        }
        const ToolRun check = RunTool({"--check", "--quiet", folder.Path()});
        EXPECT_EQ(check.status, 1) << "logs that would change";
        EXPECT_EQ(check.err, "");
        const ToolRun run = RunTool({"--quiet", folder.Path()});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        ::close(reader);
        for (const std::string& name : names) {
            EXPECT_EQ(folder.Read(name), kLogAfter) << name;
        }
    }
}

// A lock that cannot be had for another reason than another run says why,
// in the run and in its check alike, and names the file that another user
// of a shared folder (or a careless one) put in the lock file's place; nothing
// changes, that file included.
TEST(ConvertToolSurroundingsTest, LockThatCannotBeHadSaysWhy) {
    const std::string lockFile = platform::FolderLock::kLockFileName;
    struct Case {
        const char* plant; // run in the folder
        const char* reason;
    };
    const Case cases[] = {
        {"mkdir .razidediz-lock", "I/O error 1021 (Is a directory)"},
        {"ln -s log1000.log .razidediz-lock", "I/O error 1040 (Too many levels of symbolic links)"},
        {"mkfifo .razidediz-lock", "I/O error 1006 (No such device or address)"},
        // Locked and held open for writing by the run, a log would refuse
        // its lease: the run would fail on it and name the wrong file.
        {"ln log1000.log .razidediz-lock", "I/O error 1031 (Too many links)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.plant);
        FileTestFolder folder;
        WriteLogs(folder, 1);
        ASSERT_EQ(std::system(("cd '" + folder.Path() + "' && " + test.plant).c_str()), 0);
        for (const bool check : {false, true}) {
            const ToolRun run = RunTool(check ? std::vector<std::string>{"--check", folder.Path()}
                                              : std::vector<std::string>{folder.Path()});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "razidediz-convert: " + folder.Path() + ": " + folder.Path() +
                                   " could not be locked against a second run: its lock file " +
                                   lockFile + ": " + test.reason + "; nothing was changed.\n");
        }
        EXPECT_EQ(folder.Read("log1000.log"), kLogBefore);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{lockFile, "log1000.log"}));
    }
}

// Another user who may only read root's folder: that user cannot open the
// lock file of a run going on there, for writing or for reading, and a lock
// on the folder keeps no run out.
TEST(ConvertToolSurroundingsTest, AnotherUserCannotTouchTheLockAsRoot) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user takes root to be";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    FileTestFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::vector<std::string> names = WriteLogs(folder, 1000);
    ChildProcess first(RAZIDEDIZ_CONVERT, {"--quiet", folder.Path()});
    ASSERT_TRUE(WaitUntil([&] { return folder.Exists("temp.txt"); }));
    ASSERT_EQ(::kill(first.Pid(), SIGSTOP), 0);
    ASSERT_TRUE(folder.Exists(platform::FolderLock::kLockFileName));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // 10 + the step that went wrong; otherwise it holds its lock on the
        // folder until it is killed.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
            ::_exit(10);
        }
        const std::string lockFile = folder.PathOf(platform::FolderLock::kLockFileName);
        for (const int access : {O_RDONLY, O_WRONLY}) {
            if (::open(lockFile.c_str(), access) >= 0 || errno != EACCES) {
                ::_exit(11);
            }
        }
        const int held = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
        if (held < 0 || ::flock(held, LOCK_EX | LOCK_NB) != 0) {
            ::_exit(12);
        }
        if (::write(ready[1], "x", 1) != 1) {
            ::_exit(13);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool holding = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ASSERT_EQ(::kill(first.Pid(), SIGCONT), 0);
    const ToolRun run = first.Wait();
    EXPECT_EQ(run.status, 0);
    if (holding) {
        const ToolRun again = RunTool({"--quiet", folder.Path()});
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.err, "");
        ::kill(reader, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(holding) << "the reader ended with " << WEXITSTATUS(status);
    ExpectAllConverted(folder, names);
}

// A logger that saves by writing a new file and renaming it over its log,
// while the run waits at its exchange (held there by strace, as a loaded
// machine may hold it): the logger's file keeps the log's name, and the run
// says that the log changed.
TEST(ConvertToolSurroundingsTest, LogSavedByARenameAtTheExchangeStaysAsTheLoggerSavedIt) {
    constexpr const char* kStrace = "/usr/bin/strace";
    if (::access(kStrace, X_OK) != 0 ||
        std::system((std::string(kStrace) + " -o /dev/null true 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "strace is missing or may not trace here";
    }
    FileTestFolder folder;
    folder.Write("x.log", "QSO; 1\n");
    FileTestFolder side;
    // The sanitizer build's leak checker cannot work under strace.
    ChildProcess tool(kStrace, {"-f", "-qq", "-o", side.PathOf("trace"), "-e", "trace=renameat2",
                                "-e", "inject=renameat2:delay_enter=1000000", "-E",
                                "ASAN_OPTIONS=detect_leaks=0", RAZIDEDIZ_CONVERT, folder.Path()});
    // strace writes a call out as it enters it, before the delay.
    ASSERT_TRUE(WaitUntil([&] {
        return side.Exists("trace") &&
               side.Read("trace").find("RENAME_EXCHANGE") != std::string::npos;
    }));
    folder.Write("x.log.new", "QSO; 1\nQSO; 2\n");
    ASSERT_EQ(::rename(folder.PathOf("x.log.new").c_str(), folder.PathOf("x.log").c_str()), 0);
    const ChildOutcome outcome = tool.Wait();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "razidediz-convert: x.log: " + folder.PathOf("x.log") +
                               " changed during the conversion and was left as it is.\n");
    EXPECT_EQ(folder.Read("x.log"), "QSO; 1\nQSO; 2\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.log"});
}

// A flush of the folder that fails after the last file is in place (a shim
// fails every fsync of a folder) is the folder's failure: the message names
// the folder, not the last file, which was handled.
TEST(ConvertToolSurroundingsTest, FailedFlushOfTheFolderNamesTheFolder) {
    for (const char* last : {"QSO: 2\r\n\r\n", "QSO; 2\n"}) {
        SCOPED_TRACE(last);
        FileTestFolder folder;
        folder.Write("x.log", "QSO; 1\n");
        folder.Write("y.log", last);
        // An AddressSanitizer build would refuse a library loaded ahead of its own.
        const ToolRun run =
            ChildProcess("/usr/bin/env", {"LD_PRELOAD=" RAZIDEDIZ_FOLDER_SYNC_FAULT_SHIM,
                                          "ASAN_OPTIONS=verify_asan_link_order=0",
                                          RAZIDEDIZ_CONVERT, "--quiet", folder.Path()})
                .Wait();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "razidediz-convert: " + folder.Path() +
                               ": I/O error 1005 (Input/output error)\n");
    }
}

} // namespace
