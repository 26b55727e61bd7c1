#pragma once

#include "platform/PackedNames.h"

#include <string>
#include <vector>

namespace platform {

// Sorts file and folder names alphabetically, ignoring case, by the user's
// locale. Names that collate equal keep a fixed order (by their bytes), so a
// listing is the same every time.
void SortNamesIgnoringCase(std::vector<std::string>& names);
void SortNamesIgnoringCase(PackedNames& names);

} // namespace platform
