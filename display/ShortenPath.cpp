#include "display/ShortenPath.h"

#include <cstddef>
#include <vector>

namespace display {

void DropLeadingDirs(std::string& path, int& n, char separator) {
    int count = 0;
    // Cut everything up to the last component to be removed in one go: a
    // path of many components is then handled in linear time. Only n = 0 is
    // "no limit", but a count below 0 is never reached either, so it removes
    // every leading component too.
    std::size_t cut = 0;
    for (;;) {
        const std::size_t k = path.find(separator, cut);
        if (k == std::string::npos) {
            break;
        }
        cut = k + 1;
        ++count;
        if (n != 0 && count == n) {
            break;
        }
    }
    path.erase(0, cut);
    n = count;
}

namespace {
// Paths are UTF-8: a byte that continues a character adds nothing to the
// length as the text shows; any other byte (one that is no UTF-8 too) is a
// character of its own.
bool ContinuesACharacter(const std::string& text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return (byte & 0xC0) == 0x80 && at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80;
}
} // namespace

// Each round of the shortening cuts the text after its h-th separator
// (h = n div 2, n its separators) and drops the two components that follow.
// After the first round the text is always the path's components 0 .. a-1,
// "...", and the path's components b .. last; the "..." is then at component
// h or h + 1, so a round only drops "..." with the component after it (b
// grows) or with the one before it (a falls), and puts "..." back at h.
// Tracking a and b instead of rebuilding the text keeps the whole run linear
// however many components the path has; the text is built once at the end.
std::string ShortenPath(const std::string& path, int limit, char separator) {
    std::string probe = path;
    int n = 0;
    DropLeadingDirs(probe, n, separator);

    // separators[i]: position of the (i+1)-th; before[i]: the characters
    // before it.
    std::vector<std::size_t> separators;
    std::vector<long long> before;
    long long length = 0;
    for (std::size_t at = 0; at < path.size(); ++at) {
        if (path[at] == separator) {
            separators.push_back(at);
            before.push_back(length);
        }
        if (!ContinuesACharacter(path, at)) {
            ++length;
        }
    }
    if (length <= limit || n <= 2) {
        return path;
    }

    const std::string marker = std::string("...") + separator;
    // Characters of components 0 .. a-1 with their separators; those before
    // component b.
    const auto headLength = [&](int a) { return before[a - 1] + 1; };
    const auto tailStart = [&](int b) { return before[b - 1] + 1; };

    int a = n / 2; // first round: components a and a + 1 make way for "..."
    int b = a + 2;
    --n;
    auto textLength = [&] {
        return headLength(a) + static_cast<long long>(marker.size()) + length - tailStart(b);
    };
    while (textLength() > limit && n > 2) {
        const int h = n / 2;
        if (a == h) {
            ++b;
        } else {
            --a;
        }
        --n;
    }
    return path.substr(0, separators[a - 1] + 1) + marker + path.substr(separators[b - 1] + 1);
}

} // namespace display
