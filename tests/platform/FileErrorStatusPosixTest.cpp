/*
 * Checks how errno values become the program's status numbers and which statuses have a text.
 * Errors with a listed meaning must give an exact status, others must stay off the listed numbers,
 * and only those others get the system's description.
 */
#include "platform/ErrorStatus.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct MappingCase {
    int systemError;
    int status;
};

TEST(FileErrorStatusTest, SystemErrorsMapByMeaning) {
    // Errors alike in meaning share a status: EMFILE and ENFILE both give 4, EACCES and EPERM both
    // give 5.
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
        // 0 stands for success, so no error may turn into it.
        EXPECT_NE(status, 0);
        for (int row : {2, 3, 4, 5, 100, 101, 103, 104, 105, 106}) {
            EXPECT_NE(status, row);
        }
    }
}

TEST(FileErrorStatusTest, OnlyStatusesWithoutARowHaveTheSystemsDescription) {
    EXPECT_EQ(platform::StatusDescription(platform::StatusFromSystemError(ENAMETOOLONG)),
              "File name too long");
    // EIO is errno 5 on Linux, and status 5 has no description. Getting this text shows that the
    // two were kept apart.
    EXPECT_EQ(platform::StatusDescription(platform::StatusFromSystemError(EIO)),
              "Input/output error");
    // Besides the listed rows, 0 and -1 must give an empty text too.
    for (int status : {2, 3, 4, 5, 100, 101, 103, 104, 105, 106, 0, -1}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(platform::StatusDescription(status), "");
    }
}

TEST(FileErrorStatusTest, ExistingFileStatusIsRecognised) {
    EXPECT_TRUE(platform::IsFileExistsStatus(platform::StatusFromSystemError(EEXIST)));
    EXPECT_FALSE(platform::IsFileExistsStatus(platform::StatusFromSystemError(EACCES)));
}

} // namespace
