#pragma once

// The Win32 API for the front end. The window logic has a type named
// MessageBox (gui::MessageBox), which the system's macro of that name would
// rename; the front end calls MessageBoxW by its own name.
#include <windows.h>
#undef MessageBox
