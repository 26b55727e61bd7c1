#pragma once

#include <string>

namespace conversion {

// Whether the conversion run converts a file of this name: its lower-cased
// form (ASCII letters only) contains ".cbr" or ".log" anywhere. So B.LOG,
// x.Cbr, a.log.bak and notes.logbook match; catalog and log.txt do not.
bool MatchesNameFilters(const std::string& name);

} // namespace conversion
