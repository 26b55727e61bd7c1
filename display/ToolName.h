#pragma once

namespace display {

// The command-line tool's name, as its users type it and as its messages
// begin.
inline constexpr const char* kConvertToolName = "razidediz-convert";

} // namespace display
