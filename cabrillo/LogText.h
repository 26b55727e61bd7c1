#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The validation's view of a log's bytes and the words of its messages.
namespace cabrillo::logtext {

// Printable ASCII: 0x20 to 0x7E.
inline bool IsPrintable(char c) {
    return c >= 0x20 && c <= 0x7E;
}
// Below 0x20, and 0x7F.
inline bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}
// A space or a tab.
inline bool IsBlank(char c) {
    return (c == ' ') | (c == '\t');
}
// Letters, digits: of ASCII.
inline bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// In capitals.
inline char Folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool EqualFolded(std::string_view a, std::string_view b);
std::size_t LeadingBlanks(std::string_view text);
std::string_view Trimmed(std::string_view text);

// A field or value of the log as a message quotes it: in double quotes, cut
// short, any byte outside printable ASCII (and the quote) as an escape, so
// that no byte of the log reaches the terminal as a command.
std::string Shown(std::string_view text);
// "A, B, C".
std::string Listed(std::span<const std::string_view> values);
// "0x09 in column 9": the byte at `at` of `line`.
std::string ByteAt(std::string_view line, std::size_t at);
// "1 line", "2 lines".
std::string Plural(std::size_t count, std::string_view noun);

} // namespace cabrillo::logtext
