#include "gui/ErrorDisplay.h"

#include "conversion/Interrupted.h"
#include "display/ErrorText.h"

#include <exception>

namespace gui {

namespace {
constexpr const char* kUnknownFailure = "Unknown failure";
}

FailureDisplay DisplayOfCurrentFailure() noexcept {
    try {
        try {
            throw;
        } catch (const conversion::Interrupted&) {
            return {true, {}};
        } catch (const std::exception& e) {
            return {false, display::ErrorDisplayText(e.what())};
        } catch (...) {
            return {false, display::ErrorDisplayText(kUnknownFailure)};
        }
    } catch (...) {
        // Not even the text could be made (no memory left).
        return {false, {}};
    }
}

void ShowCurrentFailure(Shell& shell) noexcept {
    const FailureDisplay display = DisplayOfCurrentFailure();
    try {
        if (display.endProgram) {
            shell.EndForInterruption();
            return;
        }
        shell.ShowMessageBox({MessageBox::Kind::ErrorBox, shell.Title(), display.text});
    } catch (...) {
        // Nothing is left that could show it: the box itself failed.
    }
}

} // namespace gui
