/*
 * Forwards the front end's process set-up calls to platform, keeping no state here.
 */
#include "gui/ProgramSurroundings.h"

#include "platform/Interruption.h"
#include "platform/IoError.h"
#include "platform/ProcessLimits.h"

namespace gui {

void SetProcessLimits() {
    platform::RaiseOpenFileLimit();
    platform::KeepRunningAtFileSizeLimit();
}

void InstallInterruptionHandlers() {
    // The platform call returns its outcome; without the check a refusal would pass unnoticed.
    platform::ThrowIfFailed(platform::InstallInterruptionHandlers());
}

std::intptr_t InterruptionNotice() noexcept {
    return platform::InterruptionNotice();
}

} // namespace gui
