#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace display {

// The information box's text after a run: `message` as it is, and when the
// run skipped files that are not text, a line in Polish under it naming them,
// the first few by name and the rest by their number:
//   Wszystkie pliki poprawione!
//   Pominięto pliki, które nie są tekstem (bez zmian): a.cbr.zip, b.log.gz
// UTF-8, as the names are.
std::string WithSkippedFiles(const std::string& message, const std::vector<std::string>& skipped);

// Names shown before the rest are only counted.
inline constexpr std::size_t kSkippedNamesShown = 5;

} // namespace display
