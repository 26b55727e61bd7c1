#include "conversion/IoError.h"
#include "platform/ErrorStatus.h"

#include <gtest/gtest.h>
#include <string>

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

TEST(IoErrorTest, MessageTableKeepsTheBareNumber) {
    EXPECT_EQ(IoError::MessageFor(1036), "I/O error 1036");
    EXPECT_EQ(IoError::MessageFor(5), "File access denied");
}

} // namespace
