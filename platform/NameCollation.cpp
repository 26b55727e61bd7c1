#include "platform/NameCollation.h"

#include "platform/NameOrder.h"

#include <utility>

namespace platform {

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    const std::vector<std::uint32_t> order = SortedNameOrder(
        names.size(), [&names](std::size_t at) { return std::string_view(names[at]); });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::uint32_t at : order) {
        sorted.push_back(std::move(names[at]));
    }
    names = std::move(sorted);
}

void SortNamesIgnoringCase(PackedNames& names) {
    names.Reorder(SortedNameOrder(names.Size(), [&names](std::size_t at) { return names.At(at); }));
}

} // namespace platform
