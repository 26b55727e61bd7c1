#pragma once

namespace platform {

// Whether the process's standard error stream is a terminal (a progress bar
// there is read by a person; anywhere else it would be noise in a log).
bool StandardErrorIsTerminal();

// The width in columns of the terminal on standard error, or 0 when it is not
// a terminal or does not say.
int StandardErrorColumns();

// Makes the terminal take the control sequences of the progress bar, where
// the system needs to be told (Windows consoles). Its code page is left alone.
void PrepareTerminalOutput();

} // namespace platform
