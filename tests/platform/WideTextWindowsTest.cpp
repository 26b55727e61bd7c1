/*
 * Checks the conversion between UTF-8 and wide text in both directions, and the long path form
 * built on it, against real Windows path rules. Calls that succeed return 0; the refused one
 * returns a Windows error code.
 */
#include "platform/WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(WideTextWindowsTest, Utf8RoundTripsThroughTheWideForm) {
    const std::string names[] = {
        "", "plain.log", "\xc5\xbc\xc3\xb3\xc5\x82w.cbr", // żółw
        "\xe2\x82\xac \xf0\x9f\x93\xbb.log"};             // € and a radio, beyond the BMP
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::wstring wide;
        ASSERT_EQ(platform::WideFromUtf8(name, wide), 0);
        EXPECT_EQ(platform::Utf8FromWide(wide), name);
    }
    // A round trip alone would miss two errors that cancel out, so one wide value is pinned: C5 BC
    // is U+017C.
    std::wstring wide;
    ASSERT_EQ(platform::WideFromUtf8("\xc5\xbc", wide), 0);
    EXPECT_EQ(wide, L"\x017c");
}

TEST(WideTextWindowsTest, BytesThatAreNotUtf8AreRefused) {
    // The earlier content shows that a refused conversion leaves the output as it was. E9 opens a
    // three-byte sequence, which the dot breaks.
    std::wstring wide = L"kept";
    EXPECT_EQ(platform::WideFromUtf8("caf\xe9.log", wide), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(wide, L"kept");
}

TEST(WideTextWindowsTest, LongFormIsAbsoluteAndResolved) {
    struct Case {
        const char* path;
        const wchar_t* longPath;
    };
    const Case cases[] = {
        // A drive root joined with a name carries a doubled separator.
        {"C:\\\\x.log", L"\\\\?\\C:\\x.log"},
        {"C:\\logs\\.\\2004\\..\\x.log", L"\\\\?\\C:\\logs\\x.log"},
        {"C:/logs/x.log", L"\\\\?\\C:\\logs\\x.log"},
        {"\\\\server\\share\\x.log", L"\\\\?\\UNC\\server\\share\\x.log"},
        {"\\\\?\\C:\\as\\it\\is", L"\\\\?\\C:\\as\\it\\is"},
        {"NUL", L"\\\\.\\NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::wstring longPath;
        ASSERT_EQ(platform::LongPathOf(c.path, longPath), 0);
        EXPECT_EQ(longPath, c.longPath);
    }
}

TEST(WideTextWindowsTest, LongFormKeepsEveryCharacterPastMaxPath) {
    // Gives 2 + 5 * 101 = 507 characters, well past MAX_PATH (260). Each level has its own letter,
    // so a lost or repeated part would show.
    std::string path = "C:";
    for (int level = 0; level < 5; ++level) {
        path += "\\" + std::string(100, static_cast<char>('a' + level));
    }
    std::wstring longPath;
    ASSERT_EQ(platform::LongPathOf(path, longPath), 0);
    EXPECT_EQ(platform::Utf8FromWide(longPath), "\\\\?\\" + path);
}

} // namespace
