#pragma once

#include <cstdint>

namespace display {

// The form of a Polish noun after the number `count`: `one` for 1, `few`
// for 2 to 4 and 22 to 24, 32 to 34 ... (but not 12 to 14), `many` for the
// rest: "plik", "pliki", "plików".
const char* PolishCount(std::uint64_t count, const char* one, const char* few, const char* many);

} // namespace display
