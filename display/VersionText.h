#pragma once

#include <cstdint>
#include <string>

// Composes the version text from the two file version words of a version
// record: major "." minor followed by the release; the build never shows.
std::string ComposeVersionText(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS);

// The version text of the running program file, read from its own version
// record.
std::string GetVersionText();
