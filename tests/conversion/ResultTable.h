#pragma once

#include <string>
#include <vector>

// A file's bytes before a conversion and after it.
struct ResultCase {
    std::string before;
    std::string after;
};

// The result of a conversion on a file, by the line model: every kind of line
// end, an end marker, and a text that ends without one. The engine's tests and
// the command-line tool's black-box tests check the same table.
inline std::vector<ResultCase> LineModelResultTable() {
    return {
        {"", "\r\n"},
        {"a", "a\r\n"},
        {"a\nb\n", "a\r\nb\r\n\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"a\n\r\nb", "a\r\n\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n\r\n"},
        {"\r", "\r\n"},
        {"a\r\n\x1A", "a\r\n"},
    };
}
