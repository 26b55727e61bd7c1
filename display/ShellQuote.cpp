#include "display/ShellQuote.h"

#include <cstddef>

namespace display {

namespace {

// One character of the name: its bytes, and whether it is printed as an
// escape (a control character, a separator or a byte that is not UTF-8).
struct Unit {
    std::string_view bytes;
    bool escaped;
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `text` and its code
// point, or 0 when it is not one (overlong forms, surrogates and values past
// U+10FFFF are not).
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsUnprintable(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

Unit NextUnit(std::string_view rest) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(rest, codePoint);
    if (length == 0) {
        return {rest.substr(0, 1), true};
    }
    return {rest.substr(0, length), IsUnprintable(codePoint)};
}

// Characters that a shell would take as something other than themselves
// anywhere in a word, and those that it would only at the word's start.
constexpr std::string_view kSpecialAnywhere = " !\"$&'()*;<=>?[\\^`|";
constexpr std::string_view kSpecialAtStart = "#~";

// Characters that mean the same in a shell's double quotes as in single ones.
constexpr std::string_view kSafeInDoubleQuotes = " %'+,-./:@]_";

bool IsAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendEscape(std::string& out, unsigned char byte) {
    static constexpr char kNamed[] = "abtnvfr"; // 7 to 13
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += kNamed[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Single quotes around everything, with $'...' for the escaped units and
// '\'' for each single quote.
std::string EscapedForm(std::string_view name) {
    std::string out = "'";
    bool inEscape = false;
    for (std::string_view rest = name; !rest.empty();) {
        const Unit unit = NextUnit(rest);
        rest.remove_prefix(unit.bytes.size());
        if (unit.escaped) {
            if (!inEscape) {
                out += "'$'";
                inEscape = true;
            }
            for (const char byte : unit.bytes) {
                AppendEscape(out, static_cast<unsigned char>(byte));
            }
        } else if (unit.bytes == "'") {
            out += "'\\''";
            inEscape = false;
        } else {
            if (inEscape) {
                out += "''";
                inEscape = false;
            }
            out += unit.bytes;
        }
    }
    out += '\'';
    return out;
}

// Characters for which cmd or PowerShell would take a name as something
// other than itself: cmd's own list for the quoting of its completion, its
// redirections and pipe (no file name holds them, a given argument may), and
// those that PowerShell reads in an unquoted word.
constexpr std::string_view kWindowsSpecial = " &()[]{}^=;!'+,`~%$@#\"<>|";

// A character in PowerShell's double quotes as PowerShell itself reads it back.
void AppendPowerShellEscape(std::string& out, char32_t codePoint) {
    static constexpr char kNamed[] = "abtnvfr"; // 7 to 13
    out += '`';
    if (codePoint == 0) {
        out += '0';
    } else if (codePoint >= 7 && codePoint <= 13) {
        out += kNamed[codePoint - 7];
    } else if (codePoint == 0x1B) {
        out += 'e';
    } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string digits;
        for (char32_t rest = codePoint; rest != 0; rest >>= 4) {
            digits.insert(digits.begin(), kHex[rest & 0xF]);
        }
        out += "u{" + digits + "}";
    }
}

} // namespace

std::string WindowsShellQuoted(std::string_view name) {
    bool needsQuotes = name.empty();
    std::string inQuotes;
    for (std::string_view rest = name; !rest.empty();) {
        char32_t codePoint = 0;
        std::size_t length = DecodeUtf8(rest, codePoint);
        if (length == 0) {
            // No byte escape exists there: a byte that is not UTF-8 shows
            // as the replacement character.
            length = 1;
            codePoint = 0xFFFD;
            needsQuotes = true;
            AppendPowerShellEscape(inQuotes, codePoint);
        } else if (IsUnprintable(codePoint)) {
            needsQuotes = true;
            AppendPowerShellEscape(inQuotes, codePoint);
        } else if (length == 1 && kWindowsSpecial.find(rest[0]) != std::string_view::npos) {
            needsQuotes = true;
            if (rest[0] == '`' || rest[0] == '$' || rest[0] == '"') {
                inQuotes += '`';
            }
            inQuotes += rest[0];
        } else {
            inQuotes.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    if (!needsQuotes) {
        return std::string(name);
    }
    std::string quoted(1, '"');
    return quoted.append(inQuotes).append(1, '"');
}

std::string PosixShellQuoted(std::string_view name) {
    if (name.empty()) {
        return "''";
    }
    bool needsQuotes = name == "{" || name == "}";
    bool hasSingleQuote = false;
    bool safeInDoubleQuotes = true;
    for (std::string_view rest = name; !rest.empty();) {
        const Unit unit = NextUnit(rest);
        const bool atStart = rest.size() == name.size();
        rest.remove_prefix(unit.bytes.size());
        if (unit.escaped) {
            return EscapedForm(name);
        }
        if (unit.bytes.size() > 1) {
            continue; // printable beyond ASCII
        }
        const char c = unit.bytes[0];
        hasSingleQuote = hasSingleQuote || c == '\'';
        needsQuotes = needsQuotes || kSpecialAnywhere.find(c) != std::string_view::npos ||
                      (atStart && kSpecialAtStart.find(c) != std::string_view::npos);
        safeInDoubleQuotes =
            safeInDoubleQuotes &&
            (IsAlphanumeric(c) || kSafeInDoubleQuotes.find(c) != std::string_view::npos);
    }
    if (!needsQuotes) {
        return std::string(name);
    }
    if (hasSingleQuote && safeInDoubleQuotes) {
        // Appended: GCC 12 misreports "\"" + name + "\"" at -O3.
        std::string quoted(1, '"');
        return quoted.append(name).append(1, '"');
    }
    return EscapedForm(name);
}

} // namespace display
