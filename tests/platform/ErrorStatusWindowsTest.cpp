#include "platform/ErrorStatus.h"
#include "platform/PathSeparator.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(ErrorStatusWindowsTest, SystemCodesAreTheStatusesAsTheyStand) {
    const int codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,    ERROR_TOO_MANY_OPEN_FILES,
                         ERROR_ACCESS_DENIED,  ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                         ERROR_DISK_FULL,      ERROR_INVALID_NAME,      ERROR_FILENAME_EXCED_RANGE};
    for (const int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(platform::StatusFromSystemError(code), code);
    }
    EXPECT_EQ(platform::kStatusFileNotFound, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(platform::kStatusPathNotFound, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(platform::kStatusTooManyOpenFiles, ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(platform::kStatusAccessDenied, ERROR_ACCESS_DENIED);
}

TEST(ErrorStatusWindowsTest, AMissingCodeIsStillAFailure) {
    EXPECT_NE(platform::StatusFromSystemError(0), 0);
}

TEST(ErrorStatusWindowsTest, StatusesWithoutATextOfTheirOwnGetTheSystemsDescription) {
    // The rows of IoError's message table say what happened themselves, and
    // 100 to 106 are the line file channel's own statuses.
    for (const int status : {2, 3, 4, 5, 100, 101, 103, 104, 105, 106}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(platform::StatusDescription(status), "");
    }
    // Every other code the system describes (the wording is the system's:
    // Wine's differs from Windows') comes out as one line without a full
    // stop at its end, since the message goes on after it.
    for (const int status : {32, 66, 112, 123, 206, 234}) {
        SCOPED_TRACE(status);
        const std::string description = platform::StatusDescription(status);
        ASSERT_FALSE(description.empty());
        EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos);
        EXPECT_NE(description.back(), '.');
        EXPECT_NE(description.back(), ' ');
    }
    // A code that the system does not know keeps the bare number.
    EXPECT_EQ(platform::StatusDescription(0x2FFFFFFF), "");
}

// Each predicate holds for the codes of its own refusal and for no other.
TEST(ErrorStatusWindowsTest, PredicatesTellTheirCodesApart) {
    enum Meaning { kExists, kInUse, kImpossibleName, kNone };
    const struct {
        int code;
        Meaning meaning;
    } cases[] = {
        {ERROR_FILE_EXISTS, kExists},
        {ERROR_ALREADY_EXISTS, kExists},
        {ERROR_SHARING_VIOLATION, kInUse},
        {ERROR_LOCK_VIOLATION, kInUse},
        {ERROR_INVALID_NAME, kImpossibleName},
        {ERROR_FILENAME_EXCED_RANGE, kImpossibleName},
        {ERROR_FILE_NOT_FOUND, kNone},
        {ERROR_ACCESS_DENIED, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::IsFileExistsStatus(c.code), c.meaning == kExists);
        EXPECT_EQ(platform::IsInUseStatus(c.code), c.meaning == kInUse);
        EXPECT_EQ(platform::IsImpossibleNameStatus(c.code), c.meaning == kImpossibleName);
    }
}

TEST(ErrorStatusWindowsTest, PathsAreSeparatedByBackslashes) {
    EXPECT_EQ(platform::PathSeparator(), '\\');
}

} // namespace
