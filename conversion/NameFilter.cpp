/*
 * Searches a lower-cased copy of the name for each filter, leaving the caller's string as it was.
 */
#include "conversion/NameFilter.h"

#include <string_view>

namespace conversion {

namespace {

// Entries must be lower case, or the search in the lower-cased name never finds them.
constexpr std::string_view kFilters[] = {".cbr", ".log"};

} // namespace

bool MatchesNameFilters(const std::string& name) {
    std::string lower = name;
    for (char& byte : lower) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
        }
    }
    for (std::string_view filter : kFilters) {
        if (lower.find(filter) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace conversion
