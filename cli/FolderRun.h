#pragma once

#include "cli/ProgressBar.h"
#include "conversion/ChangedFiles.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace cli {

// How the files of one folder came out.
struct FolderCounts {
    std::size_t m_changed = 0;
    std::size_t m_unchanged = 0;
    std::size_t m_failed = 0;  // check mode: files that the conversion would refuse
    std::size_t m_skipped = 0; // not text, left as they are
    // Validation: Cabrillo logs read to their end, those of them with
    // errors, the errors, the warnings, and files that could not be read.
    std::size_t m_validated = 0;
    std::size_t m_withErrors = 0;
    std::uint64_t m_errors = 0;
    std::uint64_t m_warnings = 0;
    std::size_t m_notValidated = 0;
};

// What a folder's run does: convert, check, validate, or check and validate
// in one pass.
struct FolderMode {
    bool m_check = false;
    bool m_validate = false;
};

// Converts the listed files of `folder` with ConvertFolder, exactly as the
// windows do (with `check`: runs its check mode, which changes nothing; with
// `validate` alone: ValidateFolder, which changes nothing either), and
// writes each file's report lines to `report` (unless null) as the run
// finishes the file. The run's first failure ends it and propagates, the
// files reported so far being converted; check mode and validation report a
// file that they cannot handle and go on. With no report, such a file's line
// goes to `failures`, as the program's message.
// `current` is the name of the file that a failure ending the run is about:
// the file that the run is on (empty before the first), or an earlier one
// whose replacement failed.
// `changed` carries what the checks of the folders before this one found
// would change, so that a file listed again reads as the run finds it then:
// converted (conversion::CheckFolder).
FolderCounts RunFolder(const std::string& folder, platform::PackedNames names, FolderMode mode,
                       ProgressBar& bar, std::ostream* report, std::ostream& failures,
                       std::string& current, conversion::ChangedFiles& changed);

} // namespace cli
