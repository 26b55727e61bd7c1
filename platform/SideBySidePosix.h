#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Makes `call` for each of `count` items on up to kSideBySide threads, while
// the calling thread calls `between` (if set) at least every 10 ms; the
// status of the first failed item in their order. Only the last call wakes
// the caller: one wake-up per group, not one per item. A thread that cannot
// be started means fewer calls side by side, never an item left out; with
// none at all the calling thread makes every call itself, with `between`
// after each.
int SideBySide(std::size_t count, const std::function<int(std::size_t)>& call,
               const std::function<void()>& between);

} // namespace platform
