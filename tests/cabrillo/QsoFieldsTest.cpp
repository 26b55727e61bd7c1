#include "cabrillo/QsoFields.h"
#include "cabrillo/ByteScan.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace cabrillo {

namespace {

// The fields as the plain reading of the rule gives them: runs of bytes
// other than blanks.
std::vector<std::string_view> PlainFields(std::string_view data, bool tabsToo) {
    std::vector<std::string_view> fields;
    const auto blank = [tabsToo](char c) { return c == ' ' || (tabsToo && c == '\t'); };
    for (std::size_t at = 0; at < data.size();) {
        while (at < data.size() && blank(data[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < data.size() && !blank(data[at])) {
            ++at;
        }
        if (at > start) {
            fields.push_back(data.substr(start, at - start));
        }
    }
    return fields;
}

bool PlainPrintable(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            return false;
        }
    }
    return true;
}

// Lines of every length around the word, vector and mask sizes, of the
// bytes that matter to the scans (spaces in runs, tabs, the edges of
// printable ASCII), from a fixed seed: each scan must agree with the plain
// reading, at every length and alignment. Some rounds start from the QSO
// template's layout with a few of its bytes changed, which the scans take a
// shortcut for where it holds exactly.
TEST(QsoFieldsTest, ScansAgreeWithThePlainReadingAtEveryLength) {
    std::mt19937 random(20241123);
    const char bytes[] = {' ',    ' ',    ' ',    'A',    '7',    '-',   '\t',
                          '\x1F', '\x20', '\x7E', '\x7F', '\x80', '\xFF'};
    const std::string_view layout =
        "  14025 CW 2024-11-23 0000 SP9X          599 15 DL1ABC 599 14 0";
    std::string buffer(400, ' ');
    for (std::size_t length = 0; length <= 300; ++length) {
        for (int round = 0; round < 60; ++round) {
            const std::size_t offset = random() % 8; // alignment of the line
            std::string& line = buffer;
            line.assign(offset, 'x');
            // The template's layout from a place of its first field on.
            const std::size_t from = random() % 4;
            for (std::size_t i = 0; i < length; ++i) {
                // Mostly a common line: letters and spaces; some rounds the
                // rarer bytes too.
                const std::size_t choices = round < 20 || round >= 40 ? 5 : sizeof(bytes);
                const bool kept = round >= 40 && from + i < layout.size() && random() % 16 != 0;
                line += kept ? layout[from + i] : bytes[random() % choices];
            }
            const std::string_view data = std::string_view(line).substr(offset);
            SCOPED_TRACE(testing::Message() << "length " << length << ": \"" << data << "\"");
            ASSERT_EQ(AllPrintableAscii(data), PlainPrintable(data));
            const bool tabsToo = !PlainPrintable(data);
            const std::vector<std::string_view> plain = PlainFields(data, tabsToo);
            const QsoFields fields = FieldsOf(data, tabsToo);
            ASSERT_EQ(fields.m_count, plain.size());
            for (std::size_t n = 0; n < QsoFields::kFirst && n < plain.size(); ++n) {
                ASSERT_EQ(fields.m_first[n], plain[n]) << "field " << n;
                ASSERT_EQ(fields.m_first[n].data(), plain[n].data()) << "field " << n;
            }
            if (!plain.empty()) {
                ASSERT_EQ(fields.m_last, plain.back());
                ASSERT_EQ(fields.m_last.data(), plain.back().data());
            }
            if (!tabsToo) {
                ASSERT_EQ(CountSpaceParted(data), plain.size());
            }
            bool printable = !PlainPrintable(data);
            const QsoFields together = FieldsAndPrintable(data, printable);
            ASSERT_EQ(printable, PlainPrintable(data));
            ASSERT_EQ(together.m_count, fields.m_count);
            for (std::size_t n = 0; n < QsoFields::kFirst && n < plain.size(); ++n) {
                ASSERT_EQ(together.m_first[n].data(), plain[n].data()) << "field " << n;
                ASSERT_EQ(together.m_first[n].size(), plain[n].size()) << "field " << n;
            }
            if (!plain.empty()) {
                ASSERT_EQ(together.m_last.data(), plain.back().data());
            }
        }
    }
}

// Fields of digits of every length up to beyond two words, each with one
// byte at each place that is just outside the digits, a high byte or a
// blank: the test of all at once must find it wherever it is.
TEST(QsoFieldsTest, AFieldIsDigitsOnlyWhenEveryByteIsOne) {
    const char outside[] = {'/', ':', ' ', '\0', '\x7F', '\x80', '\xB9', '\xBA', '\xFF'};
    for (std::size_t length = 0; length <= 12; ++length) {
        const std::string digits = std::string("907856341290").substr(0, length);
        SCOPED_TRACE(testing::Message() << "length " << length);
        EXPECT_TRUE(AllDigits(digits));
        for (std::size_t at = 0; at < length; ++at) {
            for (const char c : outside) {
                std::string field = digits;
                field[at] = c;
                SCOPED_TRACE(testing::Message()
                             << "byte " << +static_cast<unsigned char>(c) << " at " << at);
                EXPECT_FALSE(AllDigits(field));
            }
        }
    }
}

// The value of a field of digits, read by the word where the bytes before
// it may be read: the same value as digit by digit, those bytes (digits
// too) never in it, and no value where a byte is no digit.
TEST(QsoFieldsTest, ANumberIsReadTheSameByWordOrByDigit) {
    const char outside[] = {'/', ':', ' ', '\0', '\x80', '\xFF'};
    for (std::size_t length = 0; length <= 11; ++length) {
        const std::string digits = std::string("90785634129").substr(0, length);
        const std::uint64_t value = length == 0 || length > 10 ? kNotNumber : std::stoull(digits);
        for (std::size_t before = 0; before <= 8; ++before) {
            const std::string line = std::string(before, '7') + digits + "7";
            const std::string_view field = std::string_view(line).substr(before, length);
            SCOPED_TRACE(testing::Message() << "length " << length << ", " << before << " before");
            EXPECT_EQ(NumberOf(field, before), value);
            for (std::size_t at = 0; at < length; ++at) {
                for (const char c : outside) {
                    std::string bad = line;
                    bad[before + at] = c;
                    EXPECT_EQ(NumberOf(std::string_view(bad).substr(before, length), before),
                              kNotNumber);
                }
            }
        }
    }
}

TEST(QsoFieldsTest, TheTemplatesColumnsAndOtherLayoutsGiveTheSameFields) {
    const char* lines[] = {
        " 14025 CW 2024-11-23 0000 SP9X          599 15     DL1ABC        599 14     0",
        "  3799 PH 1999-03-06 0711 HC8N",
        " 14025 CW 2024-11-23 0000",
        " 14025 CW 2024-11-23 00001 SP9X DL1ABC",
        " 14025 CW  2024-11-23 0000 SP9X DL1ABC",
        " 14025 SSB 2024-11-23 0000 SP9X DL1ABC",
        " 14025 CW 2024-1-23 0000 SP9X DL1ABC",
        "14025 CW 2024-11-23 0000 SP9X DL1ABC",
        " 1.2G FM 2024-11-23 0000 SP9X DL1ABC",
        " 14025",
        "",
        "   ",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::vector<std::string_view> plain = PlainFields(line, false);
        const QsoFields fields = FieldsOf(line, false);
        ASSERT_EQ(fields.m_count, plain.size());
        for (std::size_t n = 0; n < QsoFields::kFirst && n < plain.size(); ++n) {
            EXPECT_EQ(fields.m_first[n], plain[n]) << "field " << n;
        }
    }
}

TEST(QsoFieldsTest, DatesAndTimes) {
    const struct {
        const char* field;
        unsigned date;
        unsigned time;
    } cases[] = {
        {"2024-02-29", 20240229, 0},
        {"2000-02-29", 20000229, 0},
        {"2100-02-29", 0, 0},
        {"2023-02-29", 0, 0},
        {"2024-12-31", 20241231, 0},
        {"2024-12-32", 0, 0},
        {"2024-00-10", 0, 0},
        {"0000-01-01", 0, 0},
        {"2024-1a-10", 0, 0},
        {"2024/01/10", 0, 0},
        {"0000", 0, 1},
        {"2359", 0, 2360},
        {"2400", 0, 0},
        {"0960", 0, 0},
        {"12a0", 0, 0},
        {"123", 0, 0},
        // Bytes just outside the digits, and high ones, at each place of a
        // time: a byte's borrow or carry must not hide another's.
        {"/959", 0, 0},
        {"2:00", 0, 0},
        {"00\xB9"
         "0",
         0, 0},
        {"000\xFF", 0, 0},
        {"\x80"
         "000",
         0, 0},
        {"0 00", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(DateOf(c.field), c.date);
        EXPECT_EQ(TimeOf(c.field), c.time);
    }
}

} // namespace

} // namespace cabrillo
