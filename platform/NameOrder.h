#pragma once

// The collation behind NameCollation.h, one implementation per system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// The positions of `count` names (`name(k)` the k-th) in alphabetical order,
// case ignored, by the user's locale; names that collate equal are ordered by
// their bytes.
std::vector<std::uint32_t>
SortedNameOrder(std::size_t count, const std::function<std::string_view(std::size_t)>& name);

} // namespace platform
