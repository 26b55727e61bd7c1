#include "cabrillo/ByteScan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// On x86-64 every processor has SSE2, which compares 16 bytes at once and
// gathers the results into a bit mask; elsewhere the same comes from words.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cabrillo {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t kSpaces = 0x2020202020202020u;
constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint64_t WordAt(std::string_view bytes, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, kWord);
    return word;
}

// The high bit of each byte that is below 0x20 or above 0x7E, and possibly
// of some bytes above such a byte (the tricks' borrows): zero exactly when
// every byte is printable.
std::uint64_t OutsidePrintable(std::uint64_t word) {
    const std::uint64_t below = (word - 0x20 * kOnes) & ~word;
    const std::uint64_t above = (word + 0x01 * kOnes) | word;
    return (below | above) & kHighs;
}

// The high bit of exactly the bytes that are spaces.
std::uint64_t Spaces(std::uint64_t word) {
    const std::uint64_t x = word ^ kSpaces; // a space is a zero byte
    return ~(((x & kLows) + kLows) | x) & kHighs;
}

} // namespace

bool AllPrintableAscii(std::string_view bytes) {
#if defined(__SSE2__)
    constexpr std::size_t kVector = 16;
    if (bytes.size() >= kVector) {
        // Printable: byte - 0x20 below 0x5F unsigned, that is, with the top
        // bit flipped, below 0x5F - 0x80 signed.
        const __m128i offset = _mm_set1_epi8(0x20);
        const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i limit = _mm_set1_epi8(static_cast<char>(0x5F ^ 0x80));
        const auto printable = [&](std::size_t at) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
            const __m128i shifted = _mm_xor_si128(_mm_sub_epi8(chunk, offset), flip);
            return _mm_movemask_epi8(_mm_cmplt_epi8(shifted, limit));
        };
        int all = 0xFFFF;
        std::size_t at = 0;
        for (; at + kVector <= bytes.size(); at += kVector) {
            all &= printable(at);
        }
        if (at < bytes.size()) {
            all &= printable(bytes.size() - kVector); // looks at some bytes twice
        }
        return all == 0xFFFF;
    }
#endif
    if (bytes.size() < kWord) {
        unsigned char outside = 0;
        for (const char c : bytes) {
            outside |= static_cast<unsigned char>(static_cast<unsigned char>(c) - 0x20) > 0x5E;
        }
        return outside == 0;
    }
    std::uint64_t outside = 0;
    std::size_t at = 0;
    for (; at + kWord <= bytes.size(); at += kWord) {
        outside |= OutsidePrintable(WordAt(bytes, at));
    }
    // The last bytes as the word that ends with them, which looks at some
    // bytes twice: harmless for a test of any.
    if (at < bytes.size()) {
        outside |= OutsidePrintable(WordAt(bytes, bytes.size() - kWord));
    }
    return outside == 0;
}

std::size_t CountSpaceParted(std::string_view bytes) {
    if (!kLittleEndian || bytes.size() < kWord) {
        std::size_t count = 0;
        bool previousSpace = true;
        for (const char c : bytes) {
            count += previousSpace && c != ' ';
            previousSpace = c == ' ';
        }
        return count;
    }
    // In a little-endian word the first byte is the lowest: a run starts at
    // a byte that is no space whose lower neighbour (or the word before's
    // highest byte) is one.
    std::size_t count = 0;
    std::uint64_t before = 0x80; // the space before the first byte
    const auto countWord = [&count, &before](std::uint64_t word) {
        const std::uint64_t spaces = Spaces(word);
        const std::uint64_t starts = ~spaces & kHighs & ((spaces << 8) | before);
        count += static_cast<std::size_t>(((starts >> 7) * kOnes) >> 56);
        before = spaces >> 56;
    };
    std::size_t at = 0;
    for (; at + kWord <= bytes.size(); at += kWord) {
        countWord(WordAt(bytes, at));
    }
    if (const std::size_t rest = bytes.size() - at; rest > 0) {
        // The word that ends with the last bytes, moved down so that they
        // come first, with spaces after them.
        const std::uint64_t word = WordAt(bytes, bytes.size() - kWord) >> (8 * (kWord - rest));
        countWord(word | (kSpaces << (8 * rest)));
    }
    return count;
}

SpaceMask SpacesOf(std::string_view bytes, bool& printable) {
    static_assert(kMaskBytes == 128, "two words of mask");
    const std::size_t size = bytes.size();
    std::uint64_t low = 0;  // bytes 0 to 63
    std::uint64_t high = 0; // bytes 64 to 127
#if defined(__SSE2__)
    constexpr std::size_t kVector = 16; // 64 is a multiple: no chunk spans both words
    if (size >= kVector) {
        const __m128i spaces = _mm_set1_epi8(' ');
        // The least and the greatest byte of the line, unsigned, which two
        // instructions per chunk keep: printable when both lie in 0x20 to
        // 0x7E. Cheaper than a range test of every chunk.
        __m128i least = _mm_set1_epi8(static_cast<char>(0xFF));
        __m128i most = _mm_setzero_si128();
        const auto maskAt = [&](std::size_t at) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
            least = _mm_min_epu8(least, chunk);
            most = _mm_max_epu8(most, chunk);
            return static_cast<std::uint64_t>(
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, spaces))));
        };
        std::size_t at = 0;
        for (; at + kVector <= size && at < 64; at += kVector) {
            low |= maskAt(at) << at;
        }
        for (; at + kVector <= size; at += kVector) {
            high |= maskAt(at) << (at - 64);
        }
        if (at < size) {
            // The chunk that ends with the last bytes, its earlier bytes
            // (done already) shifted out.
            const std::uint64_t last = maskAt(size - kVector) >> (kVector - (size - at));
            (at < 64 ? low : high) |= last << (at % 64);
        }
        const __m128i lowest = _mm_set1_epi8(0x20);
        const __m128i highest = _mm_set1_epi8(0x7E);
        const __m128i inRange = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(least, lowest), least),
                                              _mm_cmpeq_epi8(_mm_min_epu8(most, highest), most));
        printable = _mm_movemask_epi8(inRange) == 0xFFFF;
    } else
#endif
    {
        for (std::size_t at = 0; at < size; ++at) {
            (at < 64 ? low : high) |= static_cast<std::uint64_t>(bytes[at] == ' ') << (at % 64);
        }
        printable = AllPrintableAscii(bytes);
    }
    // Past the end: spaces.
    if (size < 64) {
        low |= ~std::uint64_t{0} << size;
        high = ~std::uint64_t{0};
    } else {
        high |= ~std::uint64_t{0} << (size - 64);
    }
    return SpaceMask{{low, high}};
}

std::size_t NextBySpaces(std::string_view bytes, std::size_t at, bool space) {
    if constexpr (kLittleEndian) {
        for (; at + kWord <= bytes.size(); at += kWord) {
            const std::uint64_t spaces = Spaces(WordAt(bytes, at));
            const std::uint64_t flagged = space ? spaces : spaces ^ kHighs;
            if (flagged != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
            }
        }
    }
    while (at < bytes.size() && (bytes[at] == ' ') != space) {
        ++at;
    }
    return at;
}

} // namespace cabrillo
