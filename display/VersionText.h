#pragma once

#include <cstdint>
#include <string>

namespace display {

// Composes the version text from the two file version words of a version
// record: major "." minor followed by the release; the build never shows.
std::string ComposeVersionText(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS);

// The version text of the running program file, read from its own version
// record. A program file without a record, or whose record cannot be read,
// gives "?.??", which is plainly not a version number. Throws std::bad_alloc
// only, when there is no memory for the record.
std::string GetVersionText();

// The same for the program file at `programFile` (GetVersionText passes the
// running program's own path).
std::string VersionTextOfFile(const std::string& programFile);

} // namespace display
