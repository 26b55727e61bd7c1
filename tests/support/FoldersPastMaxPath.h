#pragma once

// Windows only: folders so deep that their paths pass MAX_PATH, for the tests
// of long paths.
#include "platform/WideText.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

// Creates three nested folders of 100 letters each below `folder` and sets
// `folder` to the deepest. Each is made through its long form, since a plain
// path that long is refused. Call it under ASSERT_NO_FATAL_FAILURE.
inline void CreateFoldersPastMaxPath(std::string& folder) {
    for (int level = 0; level < 3; ++level) {
        folder += "\\" + std::string(100, static_cast<char>('a' + level));
        std::wstring longPath;
        ASSERT_EQ(platform::LongPathOf(folder, longPath), 0);
        ASSERT_NE(CreateDirectoryW(longPath.c_str(), nullptr), 0);
    }
}
