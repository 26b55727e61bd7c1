/*
 * Checks how bytes are found to be not text: by the first NUL byte, or by a two-byte UTF-16 mark
 * at offset 0. FindNotText takes the bytes whole, while TextCheck takes them block by block and
 * keeps its finding and its offset between Feed calls; one table of cases holds for both. Feed
 * returns false once the bytes are known not to be text.
 */
#include "conversion/TextCheck.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace conversion {

namespace {

using namespace std::string_literals;

struct TextCase {
    const char* m_what;
    // A std::string, not a pointer, because the cases with a NUL byte need their full length kept.
    std::string m_bytes;
    std::optional<NotText> m_expected;
};

NotText Nul(std::uint64_t offset) {
    return {NotText::Reason::NulByte, offset};
}

const NotText kUtf16 = {NotText::Reason::Utf16Mark, 0};

// Every case is also fed in two blocks split at every place, as a reading
// pass hands them over: the mark may come a byte at a time.
TEST(TextCheckTest, NulAnywhereOrAUtf16MarkAtTheStartIsNotText) {
    const TextCase cases[] = {
        {"empty", "", std::nullopt},
        {"plain lines", "QSO; 1\r\nQSO: 2\n", std::nullopt},
        {"every byte but NUL", "\x01\x7F\x80\xFE\xFF\x1A\r\n", std::nullopt},
        {"UTF-8 mark", "\xEF\xBB\xBFQSO: 1\r\n", std::nullopt},
        {"FF alone", "\xFF", std::nullopt},
        {"UTF-16 mark later", "a\xFF\xFE", std::nullopt},
        {"NUL first", "\0abc"s, Nul(0)},
        {"NUL inside", "ab\0c\0"s, Nul(2)},
        {"NUL after an end marker", "a\r\n\x1A\x1Az\0"s, Nul(6)},
        {"little-endian mark", "\xFF\xFE", kUtf16},
        {"big-endian mark", "\xFE\xFF", kUtf16},
        {"UTF-16 text", "\xFF\xFEQ\0S\0O\0"s, kUtf16},
        {"FE then NUL", "\xFE\0"s, Nul(1)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        EXPECT_EQ(FindNotText(c.m_bytes), c.m_expected);
        // Both ends are included, so an empty first block and an empty second one are tried too.
        for (std::size_t split = 0; split <= c.m_bytes.size(); ++split) {
            SCOPED_TRACE(split);
            TextCheck check;
            const bool more = check.Feed(std::string_view(c.m_bytes).substr(0, split));
            if (more) {
                check.Feed(std::string_view(c.m_bytes).substr(split));
            }
            EXPECT_EQ(check.Finding(), c.m_expected);
        }
    }
}

TEST(TextCheckTest, OffsetCountsEveryBlockBefore) {
    TextCheck check;
    EXPECT_TRUE(check.Feed(std::string(70000, 'a')));
    EXPECT_TRUE(check.Feed("b"));
    EXPECT_FALSE(check.Feed("cd\0"s));
    // 70000 bytes, then "b", then "cd" put 70003 bytes before the NUL.
    EXPECT_EQ(check.Finding(), Nul(70003));
    EXPECT_FALSE(check.Feed("e")) << "once not text, always not text";
    EXPECT_EQ(check.Finding(), Nul(70003));
}

} // namespace

} // namespace conversion
