#pragma once

#include <string>

namespace display {

// The error box's text when a run fails on a file: `shownMessage` (the
// failure's message as the error display shows it) and under it, on lines of
// their own in Polish, the file's path as the windows show paths and what
// became of the files after it:
//   File access denied.
//   Nie udało się poprawić pliku: C:\...\logs\sp9xyz.cbr
//   Pliki po nim pozostawiono bez zmian.
// UTF-8, as the paths are.
std::string WithFailedFile(const std::string& shownMessage, const std::string& shownPath);

} // namespace display
