/*
 * Checks how errno values on a POSIX system become the program's own status numbers, which text a
 * status has, and which predicates recognise it. Three of the tests pass errno constants or fixed
 * statuses straight to the functions. The last makes real system calls fail in a temporary folder,
 * so the predicates are judged on what the system reports.
 */
#include "platform/ErrorStatus.h"
#include "tests/support/FileTestFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

struct MappingCase {
    int systemError;
    int status;
};

TEST(FileErrorStatusTest, SystemErrorsMapByMeaning) {
    const MappingCase cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
        {EPERM, 5},  {EROFS, 1030},   {ENOSPC, 101}, {EDQUOT, 101},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.systemError);
        EXPECT_EQ(platform::StatusFromSystemError(c.systemError), c.status);
    }
}

TEST(FileErrorStatusTest, OtherErrorsNeverLandOnARowOfTheirOwn) {
    // EIO is 5 and ENXIO 6 on Linux: neither may read "File access denied".
    const int others[] = {EIO,    ENXIO,  E2BIG,   EBADF,        EAGAIN, ENOMEM,
                          EEXIST, EISDIR, EINVAL,  ENAMETOOLONG, ELOOP,  EFBIG,
                          EPIPE,  ENODEV, ETXTBSY, EBUSY,        ESPIPE};
    for (int error : others) {
        SCOPED_TRACE(error);
        const int status = platform::StatusFromSystemError(error);
        EXPECT_NE(status, 0);
        // These numbers are taken by rows with a meaning of their own. An EIO passed through
        // unchanged would be 5 on Linux and fail here.
        for (int row : {2, 3, 4, 5, 100, 101, 103, 104, 105, 106}) {
            EXPECT_NE(status, row);
        }
    }
}

TEST(FileErrorStatusTest, OnlyStatusesWithoutARowHaveTheSystemsDescription) {
    EXPECT_EQ(platform::StatusDescription(platform::StatusFromSystemError(ENAMETOOLONG)),
              "File name too long");
    EXPECT_EQ(platform::StatusDescription(platform::StatusFromSystemError(EIO)),
              "Input/output error");
    // Statuses with a row, and also 0 and -1, give an empty text, not a system description.
    for (int status : {2, 3, 4, 5, 100, 101, 103, 104, 105, 106, 0, -1}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(platform::StatusDescription(status), "");
    }
}

// Each predicate against the statuses of real failing calls: it holds for
// its own refusal and for none of the others.
TEST(FileErrorStatusTest, PredicatesTellRealRefusalsApart) {
    const FileTestFolder folder;
    folder.Write("a.log", "QSO:\n");
    // The target is relative to the link's folder, so the link leads to an existing file. Opening
    // it can then be refused only for being a link, not for a missing target.
    ASSERT_EQ(symlink("a.log", folder.PathOf("link.log").c_str()), 0);
    // The failing call is the argument, so errno is still its own when read here, before the next
    // row's call runs. A call that succeeds by surprise fails the test and has its descriptor
    // closed.
    const auto refusal = [](int result) {
        EXPECT_EQ(result, -1);
        if (result >= 0) {
            close(result);
        }
        return platform::StatusFromSystemError(errno);
    };
    enum Meaning { kExists, kImpossibleName, kLinkNotFollowed, kNone };
    const struct {
        const char* call;
        int status;
        Meaning meaning;
    } cases[] = {
        {"create over a file", refusal(open(folder.PathOf("a.log").c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL, 0600)),
         kExists},
        {"open a name too long",
         refusal(open(folder.PathOf(std::string(300, 'x')).c_str(), O_RDONLY)), kImpossibleName},
        {"open a link, not following",
         refusal(open(folder.PathOf("link.log").c_str(), O_RDONLY | O_NOFOLLOW)),
         kLinkNotFollowed},
        {"open a missing file", refusal(open(folder.PathOf("gone.log").c_str(), O_RDONLY)),
         kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Comparing with == checks both directions: the missing file, kNone, must get false from
        // all three predicates.
        EXPECT_EQ(platform::IsFileExistsStatus(c.status), c.meaning == kExists);
        EXPECT_EQ(platform::IsImpossibleNameStatus(c.status), c.meaning == kImpossibleName);
        EXPECT_EQ(platform::IsLinkNotFollowedStatus(c.status), c.meaning == kLinkNotFollowed);
    }
}

} // namespace
