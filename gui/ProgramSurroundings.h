#pragma once

#include <cstdint>

namespace gui {

// What a front end's program entry sets up around its windows, so that a
// front end reaches the process's surroundings through the window logic
// alone (platform/ProcessLimits.h, platform/Interruption.h say what each
// does).

// At start, before the first window: the most open files the process may
// have, and a write beyond the file size limit failing instead of ending the
// process.
void SetProcessLimits();

// Installs the handlers of requests to stop; an IoError when the system
// refuses them.
void InstallInterruptionHandlers();

// The handle that becomes ready once a request to stop has arrived, for the
// front end's event loop to watch; -1 until the handlers are installed.
std::intptr_t InterruptionNotice() noexcept;

} // namespace gui
