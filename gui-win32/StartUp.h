#pragma once

#include "gui-win32/Win32.h"

// Start-up: the application object with its title, the main window (its
// creation handler, then shown centred), the folder selection window
// (hidden). The caller runs the event loop.
void StartUp(HINSTANCE instance);
