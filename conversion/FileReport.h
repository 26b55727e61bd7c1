#pragma once

// The run's report of each file, which the replacement engine tells as it
// ends the file (replacement/FileReport.h), under the run's names.

#include "replacement/FileReport.h"

namespace conversion {

using replacement::FileReport;
using replacement::NotText;
using replacement::RunObserver;

} // namespace conversion
