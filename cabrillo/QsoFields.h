#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cabrillo {

// The fields of a QSO: line (after its tag) that the validation looks at:
// the first few, the last, and how many there are, found without keeping
// them all. Fields are parted by runs of blanks: spaces, and where
// `tabsToo` also tabs (a line with a tab has a byte outside printable ASCII,
// which is reported; robots may still take the tab as a space). Every QSO
// line of a log goes through this, so it is written for speed: spaces are
// found eight bytes at a time.
struct QsoFields {
    static constexpr std::size_t kFirst = 4;
    std::string_view m_first[kFirst]; // as far as there are fields
    std::string_view m_last;
    std::size_t m_count = 0;
};

QsoFields FieldsOf(std::string_view data, bool tabsToo);

// FieldsOf for data whose printability is not known yet: sets `printable` to
// AllPrintableAscii(data), found in the same pass where it can be, and
// parts the fields by tabs too when it is not.
QsoFields FieldsAndPrintable(std::string_view data, bool& printable);

// A field of digits alone (at most 10) as its value; kNotNumber when it is
// not. `readableBefore` bytes before the field may be read too (the line's
// bytes before it): with at least 8 - field.size() of them, a field of 4 to
// 8 digits is read as one word, without a branch per digit.
inline constexpr std::uint64_t kNotNumber = UINT64_MAX;
std::uint64_t NumberOf(std::string_view field, std::size_t readableBefore);

// yyyy-mm-dd, a day of the Gregorian calendar, as yyyymmdd; 0 when it is not.
unsigned DateOf(std::string_view field);

// hhmm, a time of day, as hhmm + 1; 0 when it is not.
unsigned TimeOf(std::string_view field);

} // namespace cabrillo
