#pragma once

struct MessageBoxRequest;

// Shows `request` as a modal box on the screen: one OK button, the icon of
// its kind, the application's other windows disabled meanwhile, and the
// window that was active activated again afterwards. Returns when the box is
// closed.
void ExecSystemMessageBox(const MessageBoxRequest& request);
