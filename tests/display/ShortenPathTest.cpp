#include "display/ShortenPath.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string WithSeparator(std::string path, char separator) {
    std::replace(path.begin(), path.end(), '\\', separator);
    return path;
}

// The shortening exactly as its steps read: find, cut and rebuild the text
// each round. The library tracks positions instead; both must agree.
void ReferenceDropLeadingDirs(std::string& path, int& n, char separator) {
    int count = 0;
    for (;;) {
        const std::size_t k = path.find(separator);
        if (k != std::string::npos) {
            path = path.substr(k + 1);
            ++count;
        }
        if (k == std::string::npos || (n != 0 && count == n)) {
            break;
        }
    }
    n = count;
}

std::string ReferenceShortenPath(const std::string& path, int limit, char separator) {
    std::string text = path;
    std::string copy = path;
    int n = 0;
    ReferenceDropLeadingDirs(copy, n, separator);
    while (static_cast<long long>(text.size()) > limit && n > 2) {
        const int h = n / 2;
        std::size_t cut = 0;
        for (int i = 0; i < h; ++i) {
            cut = text.find(separator, cut) + 1;
        }
        const std::string head = text.substr(0, cut);
        std::string tail = text.substr(cut);
        int two = 2;
        ReferenceDropLeadingDirs(tail, two, separator);
        text = head + "..." + separator + tail;
        --n;
    }
    return text;
}

struct ShortenCase {
    const char* path;
    int limit;
    const char* expected;
};

// Written with "\"; every case also runs with "/" in its place.
const ShortenCase kShortenCases[] = {
    // The worked examples, and the first two after one and two rounds.
    {R"(C:\Program Files\Radio\Contest logs\2004\Spring\Phone\Final\Ready for judge\Ready)", 65,
     R"(C:\Program Files\Radio\...\Final\Ready for judge\Ready)"},
    {R"(C:\Program Files\Radio\Contest logs\2004\Spring\Phone\Final\Ready for judge\Ready)", 73,
     R"(C:\Program Files\Radio\Contest logs\...\Phone\Final\Ready for judge\Ready)"},
    {R"(C:\Program Files\Radio\Contest logs\2004\Spring\Phone\Final\Ready for judge\Ready)", 67,
     R"(C:\Program Files\Radio\Contest logs\...\Final\Ready for judge\Ready)"},
    {R"(C:\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004)", 65,
     R"(C:\Logs\2004\Logs\2004\Logs\...\Logs\2004\Logs\2004\Logs\2004)"},
    {R"(C:\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004)", 66,
     R"(C:\Logs\2004\Logs\2004\Logs\2004\...\Logs\2004\Logs\2004\Logs\2004)"},
    {R"(C:\Very long folder name number one\Very long folder name number two\Three)", 65,
     R"(C:\...\Three)"},
    {R"(C:\A rather long folder name for the first level\and an equally long second one)", 65,
     R"(C:\A rather long folder name for the first level\and an equally long second one)"},
    // No longer than the limit: unchanged, however many separators; 65 is
    // not shortened, 64 is.
    {R"(C:\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\ab)", 65,
     R"(C:\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\ab)"},
    {R"(C:\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\Logs\2004\ab)", 64,
     R"(C:\Logs\2004\Logs\2004\Logs\...\2004\Logs\2004\Logs\2004\ab)"},
    // At most two separators: never shortened.
    {R"(C:\)", 0, R"(C:\)"},
    {R"(C:\Logs)", 0, R"(C:\Logs)"},
    {R"(C:\Logs\2004)", 0, R"(C:\Logs\2004)"},
    // Stays longer than the limit once only the first and last are left.
    {R"(C:\Very long folder name number one\Very long folder name number two\Three)", 5,
     R"(C:\...\Three)"},
    // A first round that keeps the length, and one that adds to it.
    {R"(C:\a\b\c)", 7, R"(C:\...\c)"},
    {R"(\\\)", 2, R"(\...\)"},
    // A limit of 0 or below leaves the first component, "..." and the last.
    {R"(C:\Logs\2004\Logs\2004\Logs)", 0, R"(C:\...\Logs)"},
    {R"(C:\Logs\2004\Logs\2004\Logs)", -5, R"(C:\...\Logs)"},
    {R"(C:\Logs\2004\Logs\2004\Logs)", -2147483647 - 1, R"(C:\...\Logs)"},
    // Separators only: all components empty.
    {R"(\\)", 0, R"(\\)"},
    {R"(\\\\\\\\\\\\)", 0, R"(\...\)"},
    {"", 0, ""},
    {"", -1, ""},
    {"no separator at all, however long it is, stays as it is", 3,
     "no separator at all, however long it is, stays as it is"},
};

class ShortenPathTest : public testing::TestWithParam<char> {};

TEST_P(ShortenPathTest, FollowsTheRoundsForEachCase) {
    const char separator = GetParam();
    for (const ShortenCase& c : kShortenCases) {
        const std::string path = WithSeparator(c.path, separator);
        SCOPED_TRACE(path + " limit " + std::to_string(c.limit));
        EXPECT_EQ(display::ShortenPath(path, c.limit, separator), WithSeparator(c.expected, separator));
    }
}

TEST_P(ShortenPathTest, TheOtherSeparatorIsAnOrdinaryCharacter) {
    const char separator = GetParam();
    const char other = separator == '\\' ? '/' : '\\';
    const std::string path = WithSeparator(
        R"(C:\Program Files\Radio\Contest logs\2004\Spring\Phone\Final\Ready for judge\Ready)",
        other);
    EXPECT_EQ(display::ShortenPath(path, 10, separator), path);
}

TEST_P(ShortenPathTest, AgreesWithTheRoundByRoundStepsOnRandomPaths) {
    const char separator = GetParam();
    std::mt19937 random(20040915);
    const std::string alphabet = std::string("ab.:") + separator + separator + separator;
    for (int round = 0; round < 20000; ++round) {
        std::string path(std::uniform_int_distribution<int>(0, 40)(random), ' ');
        for (char& c : path) {
            c = alphabet[std::uniform_int_distribution<std::size_t>(0,
                                                                    alphabet.size() - 1)(random)];
        }
        const int limit = std::uniform_int_distribution<int>(-2, 45)(random);
        SCOPED_TRACE(path + " limit " + std::to_string(limit));
        ASSERT_EQ(display::ShortenPath(path, limit, separator),
                  ReferenceShortenPath(path, limit, separator));
    }
}

TEST_P(ShortenPathTest, ManyComponentsAreHandledInOneGo) {
    // A pasted text of 200000 separators: rebuilt each round, this would take
    // hours; it must still give the first component, "..." and the last.
    const char separator = GetParam();
    const std::string path(200000, separator);
    EXPECT_EQ(display::ShortenPath(path, 65, separator),
              std::string(31, separator) + "..." + separator + std::string(30, separator))
        << "the rounds stop once the text fits";
    EXPECT_EQ(display::ShortenPath(path, 0, separator), std::string(1, separator) + "..." + separator);
}

INSTANTIATE_TEST_SUITE_P(Separators, ShortenPathTest, testing::Values('\\', '/'),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(info.param == '\\' ? "Backslash" : "Slash");
                         });

// POSIX paths: the first component is the empty one before the leading "/",
// and it survives like a drive.
TEST(ShortenPathPosixTest, LeadingSlashSurvivesLikeADrive) {
    const ShortenCase cases[] = {
        // Two characters shorter than with "C:": the second round already fits.
        {"/Program Files/Radio/Contest logs/2004/Spring/Phone/Final/Ready for judge/Ready", 65,
         "/Program Files/Radio/Contest logs/.../Final/Ready for judge/Ready"},
        {"/home/ham/Very long folder name number one/Very long folder name number two", 20,
         "/.../Very long folder name number two"},
        {"/home/ham", 0, "/home/ham"},
        {"/", 0, "/"},
        {"//", 0, "//"},
        {"/a/b/c", 0, "/.../c"},
    };
    for (const ShortenCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(display::ShortenPath(c.path, c.limit, '/'), c.expected);
    }
}

// Paths are UTF-8: the limit counts characters as the field shows them, so
// a path with Polish letters is shortened no sooner than one without.
TEST(ShortenPathTest, CountsCharactersOfUtf8NotBytes) {
    const ShortenCase cases[] = {
        // 63 characters in 71 bytes.
        {"/home/użytkownik/Zawody łączności/2024/Wiosna/Fonia/Gotowe żółć", 65,
         "/home/użytkownik/Zawody łączności/2024/Wiosna/Fonia/Gotowe żółć"},
        // 72 characters in 77 bytes: one round makes 64 characters.
        {"/home/sp9xyz/Dzienniki zawodów/2024/Wiosna/Fonia/Łódź/Gotowe do wysłania", 65,
         "/home/sp9xyz/Dzienniki zawodów/.../Fonia/Łódź/Gotowe do wysłania"},
        // A byte that is no UTF-8 counts as one character.
        {"/a/b/c\xff", 7, "/a/b/c\xff"},
        {"/a/b/c\xff", 6, "/.../c\xff"},
    };
    for (const ShortenCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(display::ShortenPath(c.path, c.limit, '/'), c.expected);
    }
}

TEST(ShortenPathTest, SeparatorIsBackslashUnlessGiven) {
    EXPECT_EQ(display::ShortenPath(R"(C:\a\b\c)", 0), R"(C:\...\c)");
    EXPECT_EQ(display::ShortenPath("/a/b/c", 0), "/a/b/c");
}

struct DropCase {
    const char* path;
    int n;
    const char* remaining;
    int removed;
};

TEST(DropLeadingDirsTest, RemovesAndCountsLeadingComponents) {
    const DropCase cases[] = {
        {R"(C:\Logs\2004)", 0, "2004", 2}, // no limit: the separators counted
        {R"(C:\Logs\2004)", 1, R"(Logs\2004)", 1},
        {R"(C:\Logs\2004)", 2, "2004", 2},
        {R"(C:\Logs\2004)", 3, "2004", 2},  // fewer than asked
        {R"(C:\Logs\2004)", -1, "2004", 2}, // never reached: no limit either
        {R"(C:\)", 0, "", 1},
        {R"(\\\)", 2, R"(\)", 2}, // empty components count too
        {R"(\\\)", 0, "", 3},
        {"2004", 0, "2004", 0},
        {"2004", 1, "2004", 0},
        {"", 0, "", 0},
        {"", 5, "", 0},
    };
    for (const char separator : {'\\', '/'}) {
        for (const DropCase& c : cases) {
            std::string path = WithSeparator(c.path, separator);
            int n = c.n;
            SCOPED_TRACE(path + " n " + std::to_string(c.n));
            display::DropLeadingDirs(path, n, separator);
            EXPECT_EQ(path, WithSeparator(c.remaining, separator));
            EXPECT_EQ(n, c.removed);
        }
    }
}

TEST(DropLeadingDirsTest, PosixRootComponentIsRemovedFirst) {
    std::string path = "/home/ham/logs";
    int n = 1;
    display::DropLeadingDirs(path, n, '/');
    EXPECT_EQ(path, "home/ham/logs");
    EXPECT_EQ(n, 1);
}

TEST(DropLeadingDirsTest, OnlyTheGivenSeparatorSeparates) {
    std::string path = R"(C:\Logs/2004\x)";
    int n = 0;
    display::DropLeadingDirs(path, n, '/');
    EXPECT_EQ(path, R"(2004\x)");
    EXPECT_EQ(n, 1);
}

} // namespace
