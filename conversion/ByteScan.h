#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
