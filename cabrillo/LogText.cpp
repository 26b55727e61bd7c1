/*
 * Compares and trims log text through views into the caller's bytes, and builds the wording of
 * findings as new strings, with no state kept between calls.
 */
#include "cabrillo/LogText.h"

#include <algorithm>
#include <cstdio>

namespace cabrillo::logtext {

bool EqualFolded(std::string_view a, std::string_view b) {
    // Sizes go first: std::equal takes its length from `a` alone and would read past a shorter
    // `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

std::size_t LeadingBlanks(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsBlank) -
                                    text.begin());
}

std::string_view Trimmed(std::string_view text) {
    text.remove_prefix(LeadingBlanks(text));
    // Blanks alone leave nothing here, and back() needs a byte.
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Shown(std::string_view text) {
    // What a message quotes of a field or value at most.
    constexpr std::size_t kShownBytes = 40;
    std::string shown = "\"";
    for (std::size_t at = 0; at < text.size() && at < kShownBytes; ++at) {
        const char c = text[at];
        // A backslash becomes \x5C, so a literal \x09 in the log differs from an escaped tab.
        if (IsPrintable(c) && c != '"' && c != '\\') {
            shown += c;
        } else {
            char escape[5];
            // Without the cast, a signed char of E9 would print as FFFFFFE9 and be cut to fit.
            std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned char>(c));
            shown += escape;
        }
    }
    if (text.size() > kShownBytes) {
        shown += "...";
    }
    return shown + "\"";
}

std::string Listed(std::span<const std::string_view> values) {
    std::string list;
    for (std::string_view value : values) {
        list.append(list.empty() ? "" : ", ").append(value);
    }
    return list;
}

std::string ByteAt(std::string_view line, std::size_t at) {
    char where[48];
    // `at` must be below line.size(); columns count from 1.
    std::snprintf(where, sizeof(where), "0x%02X in column %zu",
                  static_cast<unsigned char>(line[at]), at + 1);
    return where;
}

std::string Plural(std::size_t count, std::string_view noun) {
    // Zero takes the plural: "0 lines".
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace cabrillo::logtext
