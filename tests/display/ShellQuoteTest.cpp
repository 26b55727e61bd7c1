/*
 * Checks the quoting of file names for a shell in two ways over one table of cases. The first test
 * compares the quoted form with the expected text; the second lets bash read the form and compares
 * what comes back with the name. A wrong expectation in the table can thus not pass unnoticed, as
 * the second test does not use it.
 */
#include "display/ShellQuote.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct QuoteCase {
    const char* what;
    std::string name;
    // Adjacent quoted pieces join into one word: a line feed between "a" and "b.log" gives 'a',
    // then $'\n', then 'b.log'. Bytes without a short escape appear in octal, so 0xFF is \377.
    std::string shown;
};

// The forms are those that `ls --quoting-style=shell-escape` prints.
const QuoteCase kCases[] = {
    {"plain", "a.log", "a.log"},
    {"harmless punctuation", "SP1ABC_2026-12,v1.2+x@y:z%.cbr", "SP1ABC_2026-12,v1.2+x@y:z%.cbr"},
    {"space", "my log.log", "'my log.log'"},
    {"shell characters", "a$b&c;d|e*f?.log", "'a$b&c;d|e*f?.log'"},
    {"single quote alone", "it's.log", "\"it's.log\""},
    {"single quote with a shell character", "it's $x.log", "'it'\\''s $x.log'"},
    {"double quote", "say \"hi\".log", "'say \"hi\".log'"},
    {"backslash", "a\\b.log", "'a\\b.log'"},
    {"hash and tilde only at the start", "#1~.log", "'#1~.log'"},
    {"hash and tilde later", "a#1~.log", "a#1~.log"},
    {"a brace alone", "{", "'{'"},
    {"braces in a name", "{a}.log", "{a}.log"},
    {"empty", "", "''"},
    {"line feed", "a\nb.log", "'a'$'\\n''b.log'"},
    {"carriage return", "a\rb.log", "'a'$'\\r''b.log'"},
    {"escape", "\x1b[31mred.log", "''$'\\033''[31mred.log'"},
    {"tab and other controls", "a\t\x01\x7f.log", "'a'$'\\t\\001\\177''.log'"},
    {"control at the end", "a.log\n", "'a.log'$'\\n'"},
    {"byte that is not UTF-8", "bad\xff.log", "'bad'$'\\377''.log'"},
    {"cut UTF-8 sequence", "a\xc5.log", "'a'$'\\305''.log'"},
    {"overlong UTF-8", "a\xc0\xaf.log", "'a'$'\\300\\257''.log'"},
    {"UTF-16 surrogate", "a\xed\xa0\x80.log", "'a'$'\\355\\240\\200''.log'"},
    {"C1 control",
     "a\xc2\x9b"
     "31m.log",
     "'a'$'\\302\\233''31m.log'"},
    {"line separator",
     "a\xe2\x80\xa8"
     "b.log",
     "'a'$'\\342\\200\\250''b.log'"},
    {"Polish letters",
     "\xc5\x82\xc3\xb3"
     "d\xc5\xba SP\xc4\x84.log",
     "'\xc5\x82\xc3\xb3"
     "d\xc5\xba SP\xc4\x84.log'"},
    {"Polish letters alone", "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87.log",
     "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87.log"},
    {"single quote between controls", "\n'\n", "''$'\\n'\\'''$'\\n'"},
    {"a name forging a report line", "ok.log: unchanged\nx.log",
     "'ok.log: unchanged'$'\\n''x.log'"},
};

// GoogleTest finds this by argument lookup and prints the case's label in its messages; without it
// the struct would be dumped as raw bytes.
void PrintTo(const QuoteCase& c, std::ostream* out) {
    *out << c.what;
}

class ShellQuoteTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(ShellQuoteTest, NameIsShownInTheShellsEscapedForm) {
    EXPECT_EQ(display::ShellQuoted(GetParam().name), GetParam().shown);
}

// The point of the form: a shell that reads it gets the name back, byte for
// byte. Bash reads $'...' (so does any POSIX.1-2024 shell).
TEST_P(ShellQuoteTest, BashReadsTheNameBack) {
    // Handed over in the environment, so that only bash parses it.
    const std::string script = "printf %s " + display::ShellQuoted(GetParam().name);
    // Set before popen, as the child process inherits the environment at its start. The last
    // argument lets each case replace the value of the one before.
    ASSERT_EQ(::setenv("RAZIDEDIZ_QUOTED_SCRIPT", script.c_str(), 1), 0);
    // The sh that popen starts expands the variable inside double quotes and does not parse the
    // result again.
    const std::string command = "bash -c \"$RAZIDEDIZ_QUOTED_SCRIPT\"";
    FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string back;
    // An int keeps byte 0xFF, which one of the names holds, apart from EOF.
    for (int c; (c = std::fgetc(output)) != EOF;) {
        back += static_cast<char>(c);
    }
    // A nonzero status means that bash did not run or refused the script, so the output would
    // prove nothing.
    ASSERT_EQ(::pclose(output), 0) << script;
    EXPECT_EQ(back, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, ShellQuoteTest, testing::ValuesIn(kCases));

} // namespace
