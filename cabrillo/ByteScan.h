#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cabrillo {

// Scans of a line's bytes that the validation of logs makes on every line, a
// word of eight bytes at a time (no byte-by-byte loop, no branch per byte):
// they cost a fraction of reading the line.

// Whether every byte is printable ASCII (0x20 to 0x7E).
bool AllPrintableAscii(std::string_view bytes);

// How many runs of bytes other than spaces there are (the fields of a line
// whose only blank is the space).
std::size_t CountSpaceParted(std::string_view bytes);

// The first byte at or after `at` that is a space (`space`) or is not one;
// the size when there is none.
std::size_t NextBySpaces(std::string_view bytes, std::size_t at, bool space);

// Bit i set where byte i of a line of fewer than kMaskBytes bytes is a
// space, and for every place past its end: the fields of a line at once.
inline constexpr std::size_t kMaskBytes = 128;
struct SpaceMask {
    std::uint64_t m_words[kMaskBytes / 64];
};
// bytes.size() < kMaskBytes. `printable` is set to AllPrintableAscii(bytes),
// found in the same pass.
SpaceMask SpacesOf(std::string_view bytes, bool& printable);

// Whether every byte is a digit, '0' to '9' (so for none). Inline: the QSO
// fields of digits (frequency, time) are tested with it on every line.
inline bool AllDigits(std::string_view bytes) {
    // The high bit of each byte below '0' or above '9' (one of the two sums
    // sets it), and possibly of bytes above such a byte: a borrow or carry
    // that crosses into the next byte comes only from such a byte. Zero
    // exactly when every byte is a digit, whichever the byte order.
    const auto notDigits = [bytes](std::size_t at) {
        std::uint32_t word;
        std::memcpy(&word, bytes.data() + at, sizeof(word));
        return ((word - 0x30303030u) | (word + 0x46464646u)) & 0x80808080u;
    };
    const std::size_t size = bytes.size();
    if (size >= 4 && size <= 8) {
        // Most such fields: their first four bytes and their last four,
        // which overlap where there are fewer than eight.
        return (notDigits(0) | notDigits(size - 4)) == 0;
    }
    for (const char c : bytes) {
        if (static_cast<unsigned char>(static_cast<unsigned char>(c) - '0') > 9) {
            return false;
        }
    }
    return true;
}

} // namespace cabrillo
