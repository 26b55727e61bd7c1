/*
 * Works out the expected result in memory in simple steps: refuse or pass over the input, cut it
 * at the end marker, split it into lines, then mend and join them. The tests can compare a
 * converted file with it.
 */
#include "tests/conversion/ConversionFixture.h"

namespace conversion {

bool ExpectedNotText(const std::string& bytes) {
    return bytes.find('\0') != std::string::npos || bytes.rfind("\xFF\xFE", 0) == 0 ||
           bytes.rfind("\xFE\xFF", 0) == 0;
}

std::string ExpectedConversion(const std::string& bytes, bool& refused) {
    refused = false;
    if (ExpectedNotText(bytes)) {
        return bytes;
    }
    const std::size_t marker = bytes.find('\x1A');
    // End markers may only be followed by more end markers: "a\x1A\x1A" passes and "a\x1A"
    // followed by "b" is refused.
    refused =
        marker != std::string::npos && bytes.find_first_not_of('\x1A', marker) != std::string::npos;
    if (refused) {
        return bytes;
    }
    // Without a marker the count is npos, which takes the whole text.
    const std::string text = bytes.substr(0, marker);

    std::vector<std::string> pieces;
    std::string piece;
    enum { NoEnd, CrEnd, LfEnd } last = NoEnd;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            pieces.push_back(piece);
            piece.clear();
            // Skips the LF of a CR LF, which would otherwise count as a second line end.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            last = CrEnd;
        } else if (text[i] == '\n') {
            pieces.push_back(piece);
            piece.clear();
            last = LfEnd;
        } else {
            piece += text[i];
        }
    }
    // After a final CR or CR LF the empty rest is no line. After a final LF it is one, so "a\n"
    // gives "a\r\n\r\n"; empty input gives "\r\n".
    if (!(piece.empty() && last == CrEnd)) {
        pieces.push_back(piece);
    }

    std::string result;
    for (std::string& line : pieces) {
        if (line.size() >= 4 && line.substr(0, 4) == "QSO;") {
            line[3] = ':';
        }
        result += line + "\r\n";
    }
    return result;
}

} // namespace conversion
