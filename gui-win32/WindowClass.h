#pragma once

#include "gui-win32/Win32.h"

// The window class of one of the program's own windows: its procedure, the
// program's icon at both sizes and the arrow cursor. The caller adds what
// is its own (a background) and registers it.
WNDCLASSEXW ProgramWindowClass(HINSTANCE instance, WNDPROC procedure, const wchar_t* name);
