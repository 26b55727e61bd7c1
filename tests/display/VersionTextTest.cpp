/*
 * Checks the version text at two levels: composed from two packed 32-bit numbers, and read back
 * from the running program's file and from a copy of it.
 */
#include "display/VersionText.h"

#include "platform/VersionRecord.h"
#include "tests/support/FileTestFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ComposeVersionTextTest, MajorDotMinorThenRelease) {
    struct Case {
        std::uint16_t major, minor, release, build;
        const char* text;
    };
    // Minor and release follow each other without padding or a second dot, so release 12 of 1.0
    // reads "1.012".
    const Case cases[] = {
        {1, 0, 0, 1, "1.00"},   {1, 0, 0, 9, "1.00"}, // the build never shows
        {1, 0, 2, 7, "1.02"},   {2, 10, 3, 0, "2.103"},
        {1, 0, 12, 0, "1.012"}, {1, 2, 34, 0, "1.234"},
        {0, 0, 0, 0, "0.00"},   {65535, 65535, 65535, 65535, "65535.6553565535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The first part goes into the upper half: 2 and 10 give 0x0002000A. Widening comes before
        // the shift, as 65535 shifted by 16 would overflow a signed int.
        const std::uint32_t ms = (std::uint32_t{c.major} << 16) | c.minor;
        const std::uint32_t ls = (std::uint32_t{c.release} << 16) | c.build;
        EXPECT_EQ(display::ComposeVersionText(ms, ls), c.text);
    }
}

TEST(GetVersionTextTest, ThisProgramShowsTheProjectVersion) {
    // The project's version is 1.0.0.1 (shown as 1.00); the numbers are the
    // build's, not a copy kept here.
    const std::string expected = std::to_string(RAZIDEDIZ_VERSION_MAJOR) + "." +
                                 std::to_string(RAZIDEDIZ_VERSION_MINOR) +
                                 std::to_string(RAZIDEDIZ_VERSION_PATCH);
    EXPECT_EQ(display::GetVersionText(), expected);
    RecordProperty("VersionText", display::GetVersionText());
}

TEST(GetVersionTextTest, ACopyOfThisProgramShowsTheSameText) {
    FileTestFolder folder;
    const std::string copy = folder.PathOf("copy");
    std::filesystem::copy_file(platform::ProgramFilePath(), copy);
    // The copy has another name and folder, so the text has to come from the file's content.
    EXPECT_EQ(display::VersionTextOfFile(copy), display::GetVersionText());
}

} // namespace
