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

// Makes a write to a pipe whose reader has gone (the end of "| head -1") fail
// instead of ending the process, so that a run goes on to its end and no file
// is left half done. Where the system never ends a process for that, nothing.
void KeepRunningWhenOutputCloses();

// Whether standard output is a pipe whose reader has gone: what the report
// writes there now reaches nobody, and nobody waits for it.
bool StandardOutputReaderGone();

} // namespace platform
