#pragma once

class QWidget;

// Centres the top-level `window`, frame included, on its screen: at once by
// the frame that the window system has told so far, and once more when it
// tells the frame's real size. A window manager decorates a window only after
// it has been mapped, so until then the frame is the bare client area, and a
// window centred by that alone would sit off centre by half its title bar. The
// second placement is skipped when the window has been moved elsewhere or
// hidden before the frame came. Call it just before, as or just after the
// window is shown.
void CentreOnScreen(QWidget& window);
