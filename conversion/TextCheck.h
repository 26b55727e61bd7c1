#pragma once

#include "conversion/FileReport.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace conversion {

// The one rule of what is text, for the run, its check mode and validation:
// a file is text unless it holds a NUL byte anywhere or begins with a UTF-16
// byte-order mark. Fed a file's bytes in order, in blocks of any size, so
// that the pass that reads the file anyway makes the test.
class TextCheck {
public:
    // Takes the next bytes; returns false once the file is known not to be
    // text, after which nothing more needs to be read.
    bool Feed(std::string_view bytes);

    // Empty while (and, after the last bytes, when) the file is text.
    const std::optional<NotText>& Finding() const { return m_finding; }

private:
    std::uint64_t m_offset = 0; // bytes fed so far
    unsigned char m_start[2] = {};
    std::optional<NotText> m_finding;
};

// The rule applied to bytes held whole.
std::optional<NotText> FindNotText(std::string_view bytes);

} // namespace conversion
