#include "platform/IoError.h"
#include "platform/ErrorStatus.h"

#include <gtest/gtest.h>
#include <string>

namespace platform {

namespace {

// The rows of the message table read as they stand; every other status reads
// as its number, with the system's description where it has one for it.
TEST(IoErrorTest, MessageDependsOnTheStatusAlone) {
    struct Case {
        int status;
        std::string message;
    };
    const Case cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {103, "I/O error 103"},
        {-1, "I/O error -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const IoError error(c.status);
        EXPECT_EQ(error.Status(), c.status);
        const std::string description = platform::StatusDescription(c.status);
        if (c.message.rfind("I/O error ", 0) == 0) {
            EXPECT_EQ(error.what(),
                      description.empty() ? c.message : c.message + " (" + description + ")");
        } else {
            EXPECT_EQ(description, "");
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The meanings that each system names in its own terms have statuses of the
// system's, never a row of the table: a failed device must not read as a
// refusal of access, as errno's EIO (5) would as a Windows code.
TEST(IoErrorTest, NamedSystemMeaningsReadAsTheSystemsOwnError) {
    struct Case {
        const char* meaning;
        int status;
    };
    const Case cases[] = {
        {"device error", platform::DeviceErrorStatus()},
        {"link not followed", platform::LinkNotFollowedStatus()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        EXPECT_NE(c.status, 0);
        EXPECT_FALSE(platform::IsClassicStatus(c.status));
        EXPECT_EQ(IoError::MessageFor(c.status), "I/O error " + std::to_string(c.status));
        EXPECT_NE(platform::StatusDescription(c.status), "");
    }
    EXPECT_TRUE(platform::IsLinkNotFollowedStatus(platform::LinkNotFollowedStatus()));
    EXPECT_FALSE(platform::IsLinkNotFollowedStatus(platform::DeviceErrorStatus()));
    EXPECT_FALSE(platform::IsLinkNotFollowedStatus(platform::kStatusAccessDenied));
}

TEST(IoErrorTest, MessageTableKeepsTheBareNumber) {
    EXPECT_EQ(IoError::MessageFor(1036), "I/O error 1036");
    EXPECT_EQ(IoError::MessageFor(5), "File access denied");
}

} // namespace

} // namespace platform
