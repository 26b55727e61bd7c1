#include "platform/IoError.h"

#include <gtest/gtest.h>

namespace platform {

// POSIX errors without a row are offset past the table's codes; their
// message carries the system's description.
namespace {

TEST(IoErrorPosixTest, UnmappedSystemErrorsCarryTheSystemsDescription) {
    EXPECT_STREQ(IoError(1005).what(), "I/O error 1005 (Input/output error)");
    EXPECT_STREQ(IoError(1036).what(), "I/O error 1036 (File name too long)");
}

} // namespace

} // namespace platform
