#include "gui/ErrorDisplay.h"

#include "conversion/Interrupted.h"
#include "display/ErrorText.h"
#include "display/FailedFileText.h"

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

namespace {
void Show(Shell& shell, const FailureDisplay& display, const std::string* shownPath) noexcept {
    try {
        if (display.endProgram) {
            shell.EndForInterruption();
            return;
        }
        const std::string text =
            shownPath != nullptr ? display::WithFailedFile(display.text, *shownPath) : display.text;
        shell.ShowMessageBox({MessageBox::Kind::ErrorBox, shell.Title(), text});
    } catch (...) {
        // Nothing is left that could show it: the box itself failed.
    }
}
} // namespace

void ShowCurrentFailure(Shell& shell) noexcept {
    Show(shell, DisplayOfCurrentFailure(), nullptr);
}

void ShowCurrentRunFailure(Shell& shell, const std::string& shownPath) noexcept {
    Show(shell, DisplayOfCurrentFailure(), &shownPath);
}

} // namespace gui
