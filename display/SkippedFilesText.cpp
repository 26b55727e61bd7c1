/*
 * Adds one line to a run's message that names the skipped files, separated by commas, in the order
 * given. An empty list returns the message as it came. The opening words depend on the whole
 * number skipped, while the closing count covers just the names left out.
 */
#include "display/SkippedFilesText.h"

#include "display/PolishCount.h"

namespace display {

namespace {

constexpr const char* kOneSkipped = "Pominięto plik, który nie jest tekstem (bez zmian): ";
constexpr const char* kSkipped = "Pominięto pliki, które nie są tekstem (bez zmian): ";
constexpr const char* kAndMore = " i jeszcze ";

const char* Files(std::size_t count) {
    return PolishCount(count, "plik", "pliki", "plików");
}

} // namespace

std::string WithSkippedFiles(const std::string& message, const std::vector<std::string>& skipped) {
    if (skipped.empty()) {
        return message;
    }
    std::string text = message;
    text.append("\n").append(skipped.size() == 1 ? kOneSkipped : kSkipped);
    // The last shown name stands for the rest only when just one is left.
    const std::size_t shown =
        skipped.size() <= kSkippedNamesShown + 1 ? skipped.size() : kSkippedNamesShown;
    for (std::size_t at = 0; at < shown; ++at) {
        if (at > 0) {
            text.append(", ");
        }
        text.append(skipped[at]);
    }
    // 6 names are all shown; 7 show 5 and end with " i jeszcze 2 pliki". The rest is thus at least
    // 2 whenever this is reached.
    if (shown < skipped.size()) {
        const std::size_t rest = skipped.size() - shown;
        text.append(kAndMore).append(std::to_string(rest)).append(" ").append(Files(rest));
    }
    return text;
}

} // namespace display
