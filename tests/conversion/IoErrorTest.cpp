#include "conversion/IoError.h"

#include <gtest/gtest.h>

namespace {

TEST(IoErrorTest, MessageDependsOnTheStatusAlone) {
    struct Case {
        int status;
        const char* message;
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
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(IoErrorTest, MessageTableKeepsTheBareNumber) {
    EXPECT_EQ(IoError::MessageFor(1036), "I/O error 1036");
    EXPECT_EQ(IoError::MessageFor(5), "File access denied");
}

} // namespace
