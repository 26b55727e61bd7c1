#include "conversion/IoError.h"

#include <windows.h>

#include <gtest/gtest.h>

// On Windows the statuses are the system's own codes, for which the message
// table was made: the last row, the number alone.
namespace {

TEST(IoErrorTest, SystemCodesWithoutARowReadAsTheNumber) {
    EXPECT_STREQ(IoError(ERROR_SHARING_VIOLATION).what(), "I/O error 32");
    EXPECT_STREQ(IoError(ERROR_DISK_FULL).what(), "I/O error 112");
    EXPECT_STREQ(IoError(ERROR_ACCESS_DENIED).what(), "File access denied");
}

} // namespace
