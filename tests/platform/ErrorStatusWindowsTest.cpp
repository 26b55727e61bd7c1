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

TEST(ErrorStatusWindowsTest, StatusesNeedNoDescriptionOfTheirOwn) {
    for (const int status : {32, 112, 206, 2}) { // sharing violation, disk full, name too long
        SCOPED_TRACE(status);
        EXPECT_EQ(platform::StatusDescription(status), "");
    }
}

TEST(ErrorStatusWindowsTest, BothExistingNameCodesAreRecognised) {
    EXPECT_TRUE(platform::IsFileExistsStatus(ERROR_FILE_EXISTS));
    EXPECT_TRUE(platform::IsFileExistsStatus(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(platform::IsFileExistsStatus(ERROR_ACCESS_DENIED));
}

TEST(ErrorStatusWindowsTest, SharingAndLockViolationsMeanTheFileIsInUse) {
    EXPECT_TRUE(platform::IsInUseStatus(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(platform::IsInUseStatus(ERROR_LOCK_VIOLATION));
    EXPECT_FALSE(platform::IsInUseStatus(ERROR_ACCESS_DENIED));
}

TEST(ErrorStatusWindowsTest, PathsAreSeparatedByBackslashes) {
    EXPECT_EQ(platform::PathSeparator(), '\\');
}

} // namespace
