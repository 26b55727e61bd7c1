#pragma once

class TApplication;

// Start-up up to the event loop: sets the application title, creates the
// main window Form1 (its creation handler runs, then it shows, centred, and
// is the main window) and then the folder selection window Form2, hidden,
// which hands its folder over to Form1's path field.
void StartUp(TApplication& application);
