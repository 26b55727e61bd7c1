#pragma once

// The run's event pump inside its work (replacement/WorkPump.h), which the
// passes and the replacement share, under the run's names.

#include "replacement/WorkPump.h"

namespace conversion {

using replacement::WorkPump;

} // namespace conversion
