#pragma once

#include <string>

namespace display {

// The text that the error display shows for a failure's message: a "." is
// appended when the message is not empty and its last character sorts after
// "." as an unsigned byte.
std::string ErrorDisplayText(const std::string& message);

} // namespace display
