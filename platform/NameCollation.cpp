/*
 * Sorts either kind of name list through one NameLess built per call, so its collation is set up
 * once.
 */
#include "platform/NameCollation.h"

#include "platform/NameOrder.h"

#include <algorithm>

namespace platform {

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    const NameLess less;
    // std::sort copies its comparator freely; capturing by reference keeps those copies cheap.
    std::sort(names.begin(), names.end(),
              [&less](const std::string& a, const std::string& b) { return less(a, b); });
}

void SortNamesIgnoringCase(PackedNames& names) {
    const NameLess less;
    names.SortBy([&less](std::string_view a, std::string_view b) { return less(a, b); });
}

} // namespace platform
