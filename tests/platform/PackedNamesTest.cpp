#include "platform/PackedNames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Names of every length up to past a block, so that many end right at or
// just before a block's end, and one longer than a block.
std::vector<std::string> VariedNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; names.size() < 3000; ++i) {
        names.push_back(std::string(i % 300, static_cast<char>('a' + i % 26)) + std::to_string(i));
    }
    names.push_back(std::string(70000, 'L'));
    names.push_back("");
    names.push_back("after");
    return names;
}

TEST(PackedNamesTest, HoldsEveryNameAsAddedAndSortsWithoutChangingThem) {
    const std::vector<std::string> names = VariedNames();
    platform::PackedNames packed;
    for (const std::string& name : names) {
        packed.Add(name);
    }
    ASSERT_EQ(packed.Size(), names.size());
    for (std::size_t at = 0; at < names.size(); ++at) {
        ASSERT_EQ(packed.At(at), names[at]) << at;
    }

    packed.SortBy([](std::string_view a, std::string_view b) { return a < b; });
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t at = 0; at < sorted.size(); ++at) {
        ASSERT_EQ(packed.At(at), sorted[at]) << at;
    }
}

} // namespace
