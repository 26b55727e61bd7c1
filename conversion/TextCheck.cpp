/*
 * Tests bytes block by block and latches the first finding, so that later calls to Feed return
 * false without looking at their bytes; FindNotText is the same test with one block.
 */
#include "conversion/TextCheck.h"

#include <algorithm>
#include <cstring>

namespace conversion {

namespace {

constexpr std::size_t kMarkLength = 2;

bool IsUtf16Mark(const unsigned char* start) {
    return (start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF);
}

} // namespace

bool TextCheck::Feed(std::string_view bytes) {
    if (m_finding) {
        return false;
    }
    if (m_offset < kMarkLength) {
        // The mark may come in two blocks.
        const std::size_t have = static_cast<std::size_t>(m_offset);
        const std::size_t take = std::min(kMarkLength - have, bytes.size());
        std::memcpy(m_start + have, bytes.data(), take);
        // Comes before the NUL search, since UTF-16 text usually holds zero bytes and would
        // otherwise be reported as NulByte.
        if (have + take == kMarkLength && IsUtf16Mark(m_start)) {
            m_finding = NotText{NotText::Reason::Utf16Mark, 0};
            return false;
        }
    }
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        const auto at = static_cast<std::uint64_t>(static_cast<const char*>(nul) - bytes.data());
        // m_offset does not count this block yet: after 4096 bytes, a NUL at index 10 is reported
        // at 4106.
        m_finding = NotText{NotText::Reason::NulByte, m_offset + at};
        return false;
    }
    m_offset += bytes.size();
    return true;
}

std::optional<NotText> FindNotText(std::string_view bytes) {
    TextCheck check;
    check.Feed(bytes);
    return check.Finding();
}

} // namespace conversion
