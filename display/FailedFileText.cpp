/*
 * Appends two lines to an already shown message; each brings its own line break in front, so the
 * text ends without one.
 */
#include "display/FailedFileText.h"

namespace display {

namespace {
constexpr const char* kFailedFile = "Nie udało się poprawić pliku: ";
constexpr const char* kLaterFilesKept = "Pliki po nim pozostawiono bez zmian.";
} // namespace

std::string WithFailedFile(const std::string& shownMessage, const std::string& shownPath) {
    std::string text = shownMessage;
    text.append("\n").append(kFailedFile).append(shownPath);
    text.append("\n").append(kLaterFilesKept);
    return text;
}

} // namespace display
