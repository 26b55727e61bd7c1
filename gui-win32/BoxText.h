#pragma once

#include <string>

// The error display's text for the failure being handled in a catch block:
// its message with the full-stop rule applied.
std::wstring CurrentFailureText();
