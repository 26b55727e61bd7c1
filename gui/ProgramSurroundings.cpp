#include "gui/ProgramSurroundings.h"

#include "conversion/IoError.h"
#include "platform/Interruption.h"
#include "platform/ProcessLimits.h"

namespace gui {

void SetProcessLimits() {
    platform::RaiseOpenFileLimit();
    platform::KeepRunningAtFileSizeLimit();
}

void InstallInterruptionHandlers() {
    conversion::ThrowIfFailed(platform::InstallInterruptionHandlers());
}

std::intptr_t InterruptionNotice() noexcept {
    return platform::InterruptionNotice();
}

} // namespace gui
