/*
 * Picks one of the caller's three strings by the number's last digits and returns that same
 * pointer.
 */
#include "display/PolishCount.h"

namespace display {

const char* PolishCount(std::uint64_t count, const char* one, const char* few, const char* many) {
    if (count == 1) {
        return one;
    }
    // 112 leaves tens 12 and ones 2, so `many`; 122 leaves 22 and 2, so `few`; 21 takes `many`,
    // since `one` is for 1 itself.
    const std::uint64_t tens = count % 100;
    const std::uint64_t ones = count % 10;
    return ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? few : many;
}

} // namespace display
