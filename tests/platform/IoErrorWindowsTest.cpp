#include "platform/ErrorStatus.h"
#include "platform/IoError.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace platform {

// On Windows the statuses are the system's own codes: those without a row of
// the message table read as the number, with the system's description.
namespace {

TEST(IoErrorWindowsTest, SystemCodesWithoutARowReadAsTheNumberAndTheSystemsDescription) {
    for (const int code : {ERROR_SHARING_VIOLATION, ERROR_DISK_FULL, ERROR_INVALID_NAME}) {
        SCOPED_TRACE(code);
        const std::string description = platform::StatusDescription(code);
        ASSERT_FALSE(description.empty());
        EXPECT_EQ(IoError(code).what(),
                  "I/O error " + std::to_string(code) + " (" + description + ")");
    }
    EXPECT_STREQ(IoError(ERROR_ACCESS_DENIED).what(), "File access denied");
}

} // namespace

} // namespace platform
