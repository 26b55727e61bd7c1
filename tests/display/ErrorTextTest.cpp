/*
 * Checks the rule that decides whether an error message gets a full stop: one is added when the
 * last byte, taken as unsigned, is greater than '.' (0x2E). So '?' (0x3F) and '/' (0x2F) get one,
 * while '!' (0x21), '-' (0x2D) and a space do not, and an empty message stays empty.
 */
#include "display/ErrorText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ErrorDisplayTextTest, AppendsAFullStopAfterCharactersSortingAfterIt) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"File not found", "File not found."},
        {"Wszystkie pliki poprawione!", "Wszystkie pliki poprawione!"},
        {"Why?", "Why?."},
        {"", ""},
        {"Disk full.", "Disk full."},
        {"I/O error 103", "I/O error 103."},
        {"Cannot open file /tmp/a.cbr", "Cannot open file /tmp/a.cbr."},
        {"Path:", "Path:."},
        {"ends in a slash/", "ends in a slash/."},
        {"Plik zaj\xea"
         "ty",
         "Plik zaj\xea"
         "ty."},
        {"Brak \xb9", "Brak \xb9."}, // a Windows-1250 letter, above 0x80
        {"\xff", "\xff."},
        {"Value out of range -", "Value out of range -"},
        {"trailing space ", "trailing space "},
        {"quoted \"name\"", "quoted \"name\""},
        {"line\n", "line\n"},
        {std::string("nul\0", 4), std::string("nul\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(display::ErrorDisplayText(c.message), c.shown);
    }
}

TEST(ErrorDisplayTextTest, OnlyTheLastByteDecidesAsAnUnsignedValue) {
    // An int can pass 0xFF and end the loop; an unsigned char would wrap to 0.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const std::string message = std::string("x.") + static_cast<char>(byte);
        SCOPED_TRACE(byte);
        // Byte 0xEA counts as 234 and gets a stop; as a signed char it would be -22 and get none.
        EXPECT_EQ(display::ErrorDisplayText(message), byte > '.' ? message + "." : message);
    }
}

} // namespace
