#include "cabrillo/QsoFields.h"

#include "cabrillo/ByteScan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace cabrillo {

namespace {

template <bool TabsToo> bool IsBlank(char c) {
    if constexpr (TabsToo) {
        return (c == ' ') | (c == '\t');
    } else {
        return c == ' ';
    }
}

template <bool TabsToo> std::size_t Next(std::string_view data, std::size_t at, bool blank) {
    if constexpr (!TabsToo) {
        return NextBySpaces(data, at, blank);
    } else {
        while (at < data.size() && IsBlank<true>(data[at]) != blank) {
            ++at;
        }
        return at;
    }
}

// The layout of the Cabrillo QSO page's template, "freq mo yyyy-mm-dd nnnn",
// which loggers write: after the frequency, fields of 2, 10 and 4 bytes,
// each after one space. Where the line has it, the first fields are taken
// from their places, which gives what the scan gives; returns how many were
// taken (0 or kFirst).
std::size_t FirstInColumns(std::string_view data, QsoFields& fields) {
    constexpr std::size_t kWidths[] = {2, 10, 4};
    const std::size_t start = NextBySpaces(data, 0, false);
    std::size_t at = NextBySpaces(data, start, true);
    const std::size_t frequencyEnd = at;
    // What the template's places must hold: a space before each field,
    // no space within it, and a space or the end after the last.
    constexpr std::size_t kSpan = 1 + 2 + 1 + 10 + 1 + 4;
    if (at + kSpan > data.size() || (at + kSpan < data.size() && data[at + kSpan] != ' ')) {
        return 0;
    }
    bool fits = true;
    for (const std::size_t width : kWidths) {
        fits = fits & (data[at] == ' ');
        for (std::size_t i = at + 1; i <= at + width; ++i) {
            fits = fits & (data[i] != ' ');
        }
        at += 1 + width;
    }
    if (!fits) {
        return 0;
    }
    fields.m_first[0] = data.substr(start, frequencyEnd - start);
    at = frequencyEnd + 1;
    for (std::size_t n = 0; n < std::size(kWidths); ++n) {
        fields.m_first[n + 1] = data.substr(at, kWidths[n]);
        at += 1 + kWidths[n];
    }
    return QsoFields::kFirst;
}

constexpr std::size_t kUncounted = static_cast<std::size_t>(-1);

template <bool TabsToo> QsoFields Fields(std::string_view data, std::size_t counted = kUncounted) {
    QsoFields fields;
    // The count: the places where a field starts, each byte compared with
    // the one before it, without branches (vector instructions).
    if (data.empty()) {
        return fields;
    }
    std::size_t count = counted;
    if (count == kUncounted) {
        count = IsBlank<TabsToo>(data[0]) ? 0 : 1;
        // Counted in bytes, a block at a time, so that each step of the vector
        // counts many bytes at once.
        constexpr std::size_t kBlock = 255;
        for (std::size_t block = 1; block < data.size(); block += kBlock) {
            const std::size_t end = std::min(data.size(), block + kBlock);
            unsigned char starts = 0;
            for (std::size_t i = block; i < end; ++i) {
                starts += static_cast<unsigned char>(IsBlank<TabsToo>(data[i - 1]) &
                                                     !IsBlank<TabsToo>(data[i]));
            }
            count += starts;
        }
    }
    fields.m_count = count;
    std::size_t at = 0;
    std::size_t n = 0;
    if constexpr (!TabsToo) {
        n = FirstInColumns(data, fields);
        at = n == 0 ? 0
                    : static_cast<std::size_t>(fields.m_first[n - 1].data() - data.data()) +
                          fields.m_first[n - 1].size();
    }
    for (; n < QsoFields::kFirst && n < count; ++n) {
        const std::size_t fieldStart = Next<TabsToo>(data, at, false);
        at = Next<TabsToo>(data, fieldStart, true);
        fields.m_first[n] = data.substr(fieldStart, at - fieldStart);
    }
    if (count > 0) {
        std::size_t end = data.size();
        while (IsBlank<TabsToo>(data[end - 1])) {
            --end;
        }
        std::size_t start = end;
        while (start > 0 && !IsBlank<TabsToo>(data[start - 1])) {
            --start;
        }
        fields.m_last = data.substr(start, end - start);
    }
    return fields;
}

// The digit at `at` as its value; above 9 when it is no digit.
unsigned DigitAt(std::string_view field, std::size_t at) {
    return static_cast<unsigned char>(field[at]) - static_cast<unsigned>('0');
}

// How many bits the two words have set together, where neither has two set
// bits side by side (the starts of fields: a field starts after a blank, so
// not right after another start). std::popcount is a library call where the
// processor's instruction may be missing (x86-64 before SSE4.2); the bit
// trick is a handful of instructions, and one pair of bits of either word
// holds at most one set bit, so that the two words' pairs are added before
// the rest of the trick, which then runs once.
std::size_t SparseBitCount(std::uint64_t low, std::uint64_t high) {
    constexpr std::uint64_t kPairLows = 0x5555555555555555u;
    std::uint64_t bits = ((low | (low >> 1)) & kPairLows) + ((high | (high >> 1)) & kPairLows);
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((bits * 0x0101010101010101u) >> 56);
}

// Takes the lowest set bit of the pair of words (`low` first) and returns
// its place; the pair has one.
std::size_t TakeLowest(std::uint64_t& low, std::uint64_t& high) {
    if (low != 0) {
        const auto at = static_cast<std::size_t>(std::countr_zero(low));
        low &= low - 1;
        return at;
    }
    const auto at = static_cast<std::size_t>(std::countr_zero(high));
    high &= high - 1;
    return 64 + at;
}

std::size_t Highest(std::uint64_t low, std::uint64_t high) {
    return high != 0 ? 127 - static_cast<std::size_t>(std::countl_zero(high))
                     : 63 - static_cast<std::size_t>(std::countl_zero(low));
}

// The template's layout (see FirstInColumns) in the space mask, from the
// frequency's end on: spaces before the mode, the date and the time and
// after it, none within them.
constexpr std::size_t kTemplateBits = 1 + 2 + 1 + 10 + 1 + 4 + 1;
constexpr std::uint64_t kTemplateSpaces = (1u << 0) | (1u << 3) | (1u << 14) | (1u << 19);
constexpr std::uint64_t kTemplateMask = (std::uint64_t{1} << kTemplateBits) - 1;

// The first fields where the space mask has the template's layout within
// its first word: one comparison instead of a search for each field's ends.
// Returns how many were taken (0 or kFirst).
std::size_t FirstByTemplate(std::string_view data, std::uint64_t blankLow, QsoFields& fields) {
    if (~blankLow == 0) {
        return 0;
    }
    const auto start = static_cast<std::size_t>(std::countr_zero(~blankLow));
    const std::uint64_t after = blankLow >> start; // its lowest bit is clear
    if (after == 0) {
        return 0;
    }
    const std::size_t end = start + static_cast<std::size_t>(std::countr_zero(after));
    if (end + kTemplateBits > 64 || ((blankLow >> end) & kTemplateMask) != kTemplateSpaces) {
        return 0;
    }
    const char* const at = data.data();
    fields.m_first[0] = std::string_view(at + start, end - start);
    fields.m_first[1] = std::string_view(at + end + 1, 2);
    fields.m_first[2] = std::string_view(at + end + 4, 10);
    fields.m_first[3] = std::string_view(at + end + 15, 4);
    return QsoFields::kFirst;
}

// The fields of a line of spaces only, from its space mask: a field starts
// at a clear bit above a set one (or at the first place) and ends at a set
// bit above a clear one, which there is, past the end at the latest.
QsoFields FieldsByMask(std::string_view data, const SpaceMask& mask) {
    const std::uint64_t blankLow = mask.m_words[0];
    const std::uint64_t blankHigh = mask.m_words[1];
    std::uint64_t startsLow = ~blankLow & ((blankLow << 1) | 1);
    std::uint64_t startsHigh = ~blankHigh & ((blankHigh << 1) | (blankLow >> 63));
    std::uint64_t endsLow = blankLow & ~((blankLow << 1) | 1); // none ends at 0
    std::uint64_t endsHigh = blankHigh & ~((blankHigh << 1) | (blankLow >> 63));
    QsoFields fields;
    fields.m_count = SparseBitCount(startsLow, startsHigh);
    if (fields.m_count == 0) {
        return fields;
    }
    const std::size_t lastStart = Highest(startsLow, startsHigh);
    const std::size_t lastEnd = Highest(endsLow, endsHigh);
    fields.m_last = std::string_view(data.data() + lastStart, lastEnd - lastStart);
    if (FirstByTemplate(data, blankLow, fields) != 0) {
        return fields;
    }
    for (std::size_t n = 0; n < QsoFields::kFirst && n < fields.m_count; ++n) {
        const std::size_t start = TakeLowest(startsLow, startsHigh);
        const std::size_t end = TakeLowest(endsLow, endsHigh);
        fields.m_first[n] = std::string_view(data.data() + start, end - start);
    }
    return fields;
}

} // namespace

QsoFields FieldsOf(std::string_view data, bool tabsToo) {
    if (tabsToo) {
        return Fields<true>(data);
    }
    if (data.size() < kMaskBytes) {
        bool printable = false;
        return FieldsByMask(data, SpacesOf(data, printable));
    }
    return Fields<false>(data, CountSpaceParted(data));
}

QsoFields FieldsAndPrintable(std::string_view data, bool& printable) {
    if (data.size() < kMaskBytes) {
        const SpaceMask mask = SpacesOf(data, printable);
        return printable ? FieldsByMask(data, mask) : Fields<true>(data);
    }
    printable = AllPrintableAscii(data);
    return FieldsOf(data, !printable);
}

std::uint64_t NumberOf(std::string_view field, std::size_t readableBefore) {
    constexpr std::size_t kWord = 8;
    const std::size_t size = field.size();
    if constexpr (std::endian::native == std::endian::little) {
        if (size >= 4 && size <= kWord && readableBefore + size >= kWord) {
            // The word that ends with the field, the bytes before it made
            // '0': the first byte is the lowest.
            std::uint64_t word;
            std::memcpy(&word, field.data() + size - kWord, kWord);
            const unsigned before = static_cast<unsigned>(kWord - size) * 8;
            const std::uint64_t zeros = 0x3030303030303030u;
            const std::uint64_t kept =
                before == 0 ? ~std::uint64_t{0} : ~std::uint64_t{0} << before;
            word = (word & kept) | (zeros & ~kept);
            // A byte below '0' or above '9' sets its high bit in either sum.
            if ((((word - zeros) | (word + 0x4646464646464646u)) & 0x8080808080808080u) != 0) {
                return kNotNumber;
            }
            // Pairs of digits, then fours, then the eight.
            word -= zeros;
            word = word * 10 + (word >> 8);
            return (((word & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
                    (((word >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
                   32;
        }
    }
    if (size == 0 || size > 10) {
        return kNotNumber;
    }
    std::uint64_t value = 0;
    for (const char c : field) {
        const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
        if (digit > 9) {
            return kNotNumber;
        }
        value = value * 10 + digit;
    }
    return value;
}

unsigned DateOf(std::string_view field) {
    if (field.size() != 10 || field[4] != '-' || field[7] != '-') {
        return 0;
    }
    // Every digit at once, without a branch per digit: every QSO line has
    // a date.
    const unsigned digits[] = {DigitAt(field, 0), DigitAt(field, 1), DigitAt(field, 2),
                               DigitAt(field, 3), DigitAt(field, 5), DigitAt(field, 6),
                               DigitAt(field, 8), DigitAt(field, 9)};
    bool bad = false;
    for (const unsigned digit : digits) {
        bad = bad | (digit > 9);
    }
    const unsigned year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const unsigned month = digits[4] * 10 + digits[5];
    const unsigned day = digits[6] * 10 + digits[7];
    constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (bad || year == 0 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) {
        return 0;
    }
    // 29 February, of a leap year only.
    if (month == 2 && day == 29 && !((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) {
        return 0;
    }
    return year * 10000 + month * 100 + day;
}

unsigned TimeOf(std::string_view field) {
    if (field.size() != 4 || !AllDigits(field)) {
        return 0;
    }
    const unsigned hours = DigitAt(field, 0) * 10 + DigitAt(field, 1);
    const unsigned minutes = DigitAt(field, 2) * 10 + DigitAt(field, 3);
    return hours <= 23 && minutes <= 59 ? hours * 100 + minutes + 1 : 0;
}

} // namespace cabrillo
