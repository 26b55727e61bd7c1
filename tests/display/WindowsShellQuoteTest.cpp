// Names in the Windows form, on every system: the form is plain text.
#include "display/ShellQuote.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// One name with the exact text expected for it; `what` labels the case in failures and in the
// test's name.
struct QuoteCase {
    const char* what;
    std::string name;
    std::string shown;
};

// A space or a character special to either shell puts the whole name in double quotes, while
// backslashes stay single. Inside the quotes a dollar, backtick or double quote gets a backtick
// before it, and control characters become escapes. These show code points, not bytes: \xc2\x85 is
// U+0085 in UTF-8 and gives `u{85}. The explicit length 8 keeps the null byte, where a plain C
// string would end.
const QuoteCase kCases[] = {
    {"plain", "a.log", "a.log"},
    {"a path", "C:\\Logs\\a.log", "C:\\Logs\\a.log"},
    {"a drive root", "C:\\", "C:\\"},
    {"a share", "\\\\server\\logs", "\\\\server\\logs"},
    {"harmless punctuation", "SP1ABC_2026-12.v1:x.cbr", "SP1ABC_2026-12.v1:x.cbr"},
    {"Polish letters", "\xc5\xbc\xc3\xb3\xc5\x82w.log", "\xc5\xbc\xc3\xb3\xc5\x82w.log"},
    {"space", "my log.log", "\"my log.log\""},
    {"space in a path", "C:\\My Logs\\a.log", "\"C:\\My Logs\\a.log\""},
    {"cmd's specials", "a&b(c)[d]{e}^f=g;h!i+j,k~l%m.log", "\"a&b(c)[d]{e}^f=g;h!i+j,k~l%m.log\""},
    {"single quote", "it's.log", "\"it's.log\""},
    {"PowerShell's specials", "a@b#c.log", "\"a@b#c.log\""},
    {"redirections and pipe", "a<b>c|d", "\"a<b>c|d\""},
    {"dollar", "a$x.log", "\"a`$x.log\""},
    {"backtick", "a`b.log", "\"a``b.log\""},
    {"double quote", "say \"hi\"", "\"say `\"hi`\"\""},
    {"empty", "", "\"\""},
    {"line feed", "a\nb.log", "\"a`nb.log\""},
    {"carriage return", "a\rb.log", "\"a`rb.log\""},
    {"tab", "a\tb.log", "\"a`tb.log\""},
    {"escape", "\x1b[31mred.log", "\"`e[31mred.log\""},
    {"other controls", std::string("a\x01\x7f\0.log", 8), "\"a`u{1}`u{7F}`0.log\""},
    {"C1 control", "a\xc2\x85.log", "\"a`u{85}.log\""},
    {"line separator", "a\xe2\x80\xa8.log", "\"a`u{2028}.log\""},
    {"byte that is not UTF-8", "bad\xff.log", "\"bad`u{FFFD}.log\""},
};

// GoogleTest finds this overload by the argument's type and prints the label instead of the bytes
// of the struct.
void PrintTo(const QuoteCase& c, std::ostream* out) {
    *out << c.what;
}

class WindowsShellQuoteTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(WindowsShellQuoteTest, NameIsShownAsCmdAndPowerShellShowIt) {
    EXPECT_EQ(display::WindowsShellQuoted(GetParam().name), GetParam().shown);
}

// Whatever the name, its form is one line: nothing in it can start another
// or send a console a command.
TEST_P(WindowsShellQuoteTest, NoNameCanForgeALine) {
    for (const char c : display::WindowsShellQuoted(GetParam().name)) {
        // Where char is signed, a byte such as 0xC5 is negative and would pass for a control
        // character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << static_cast<int>(byte);
    }
}

// GoogleTest takes only letters, digits and underscores here, and each name once: "cmd's specials"
// becomes "cmd_s_specials", so labels must differ in more than punctuation.
std::string CaseName(const testing::TestParamInfo<QuoteCase>& info) {
    std::string name;
    for (const char c : std::string(info.param.what)) {
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsShellQuoteTest, testing::ValuesIn(kCases), CaseName);

} // namespace
