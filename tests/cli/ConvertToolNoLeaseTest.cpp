// razidediz-convert where no lease can be had (a shim makes F_SETLEASE fail
// with EINVAL, as NFS does), beside a contest logger that keeps its log open
// between QSOs.

#include "tests/cli/ToolProcess.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/HoldingLogger.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kLogBefore = "QSO; 1\n";
constexpr const char* kLogAfter = "QSO: 1\r\n\r\n";

// The tool with every lease refused. An AddressSanitizer build would
// otherwise refuse a library loaded ahead of its own.
ToolRun RunWithoutLeases(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"LD_PRELOAD=" RAZIDEDIZ_NO_LEASE_SHIM,
                      "ASAN_OPTIONS=verify_asan_link_order=0", RAZIDEDIZ_CONVERT});
    return ChildProcess("/usr/bin/env", arguments).Wait();
}

// A writer refuses the log, in the run and in the check alike, and its later
// QSO stays in the log; a reader blocks nothing.
TEST(ConvertToolNoLeaseTest, LogHeldOpenForWritingIsRefusedAndKeepsTheLoggersLaterWrites) {
    struct Case {
        const char* redirection;
        const char* after;
        bool converted;
        const char* logAfter;
    };
    for (const Case& test : {
             Case{">>", "printf 'QSO: 2\\n' >&3", false, "QSO; 1\nQSO: 2\n"},
             Case{"<>", ":", false, kLogBefore},
             Case{"<", ":", true, kLogAfter},
         }) {
        SCOPED_TRACE(test.redirection);
        FileTestFolder folder;
        folder.Write("x.log", kLogBefore);
        HoldingLogger logger(folder.PathOf("x.log"), test.redirection, test.after);
        ASSERT_TRUE(logger.Holds());
        const std::string refusal = "Cannot open file " + folder.PathOf("x.log") + ".\n";

        const ToolRun check = RunWithoutLeases({"--check", folder.Path()});
        EXPECT_EQ(check.out.starts_with(test.converted ? "x.log: would change: "
                                                       : "x.log: would fail: " + refusal),
                  true)
            << check.out;
        const ToolRun run = RunWithoutLeases({"--quiet", folder.Path()});
        EXPECT_EQ(run.status, test.converted ? 0 : 1);
        EXPECT_EQ(run.err, test.converted ? "" : "razidediz-convert: x.log: " + refusal);

        EXPECT_EQ(logger.Finish().status, 0);
        EXPECT_EQ(folder.Read("x.log"), test.logAfter);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.log"});
    }
}

// Where /proc is not this machine's process list (not mounted, as in a
// chroot or a sandbox: an empty folder), no writer could be seen there: the
// look is refused, and so is the log, which a logger holds open meanwhile.
TEST(ConvertToolNoLeaseTest, LogIsRefusedWhereProcShowsNoProcessesAsRoot) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may take /proc away in a mount namespace";
    }
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reads its options, which let the shim in, through /proc";
#endif
    if (std::system("unshare -m sh -c 'umount -l /proc' 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    FileTestFolder folder;
    folder.Write("x.log", kLogBefore);
    HoldingLogger logger(folder.PathOf("x.log"), ">>", "printf 'QSO: 2\\n' >&3");
    ASSERT_TRUE(logger.Holds());
    const std::string refusal = folder.PathOf("x.log") +
                                " was left as it is: no lease can be had on it, and the programs "
                                "of this machine that hold it open could not be looked at.\n";
    for (const char* mode : {"--check", "--quiet"}) {
        SCOPED_TRACE(mode);
        const ToolRun run =
            ChildProcess("/usr/bin/unshare",
                         {"-m", "sh", "-c",
                          "umount -l /proc && exec env LD_PRELOAD=" RAZIDEDIZ_NO_LEASE_SHIM
                          " ASAN_OPTIONS=verify_asan_link_order=0 " RAZIDEDIZ_CONVERT
                          " \"$0\" \"$1\"",
                          mode, folder.Path()})
                .Wait();
        EXPECT_EQ(run.status, 1);
        if (std::string(mode) == "--check") {
            EXPECT_EQ(run.out.rfind("x.log: would fail: " + refusal, 0), 0u) << run.out;
        } else {
            EXPECT_EQ(run.err, "razidediz-convert: x.log: " + refusal);
        }
    }
    EXPECT_EQ(logger.Finish().status, 0);
    EXPECT_EQ(folder.Read("x.log"), "QSO; 1\nQSO: 2\n");
}

} // namespace
