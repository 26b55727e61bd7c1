#pragma once

#include "cli/ProgressBar.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <ostream>
#include <string>

// How the files of one folder came out.
struct FolderCounts {
    std::size_t m_changed = 0;
    std::size_t m_unchanged = 0;
    std::size_t m_failed = 0; // check mode: files that the conversion would refuse
};

// Converts the listed files of `folder` with ConvertFolder, exactly as the
// windows do (with `check`: runs its check mode, which changes nothing), and
// writes each file's report line to `report` (unless null) as the run
// finishes the file. The run's first failure ends it and propagates, the
// files reported so far being converted; check mode reports a file that the
// conversion would refuse and goes on. With no report, such a file's line
// goes to `failures`, as the program's message.
// `current` is the name of the file that a failure ending the run is about:
// the file that the run is on (empty before the first), or an earlier one
// whose replacement failed.
FolderCounts RunFolder(const std::string& folder, platform::PackedNames names, bool check,
                       ProgressBar& bar, std::ostream* report, std::ostream& failures,
                       std::string& current);
