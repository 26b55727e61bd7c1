#include "display/ShortenPath.h"

#include <cstddef>

void DropLeadingDirs(std::string& path, int& n, char separator) {
    int count = 0;
    // Cut everything up to the last component to be removed in one go: a
    // path of many components is then handled in linear time.
    std::size_t cut = 0;
    while (n == 0 || count < n) {
        const std::size_t k = path.find(separator, cut);
        if (k == std::string::npos) {
            break;
        }
        cut = k + 1;
        ++count;
    }
    path.erase(0, cut);
    n = count;
}

std::string ShortenPath(const std::string& path, int limit, char separator) {
    std::string text = path;
    std::string probe = path;
    int n = 0;
    DropLeadingDirs(probe, n, separator);

    const std::string marker = std::string("...") + separator;
    while (static_cast<long long>(text.size()) > limit && n > 2) {
        const int h = n / 2;
        std::size_t cut = 0;
        for (int i = 0; i < h; ++i) {
            cut = text.find(separator, cut) + 1;
        }
        std::string tail = text.substr(cut);
        int two = 2;
        DropLeadingDirs(tail, two, separator);
        text = text.substr(0, cut) + marker + tail;
        --n;
    }
    return text;
}
