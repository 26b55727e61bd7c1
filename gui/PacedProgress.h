#pragma once

#include "conversion/ConvertFolder.h"
#include "gui/ProgressBar.h"
#include "gui/Shell.h"

#include <chrono>
#include <functional>

namespace gui {

// The progress bar and the event pump of a run, paced for the display: the
// run moves the position at every file and pumps twice for each, but the bar
// is drawn, and pending events handled, only when the last time is
// conversion::WorkPump::kInterval ago, and the bar once more at the end. A
// pump that is not due does nothing. So a folder of small files costs the
// display one paint per interval rather than one per file, while a file that
// takes longer than the interval shows on the bar, and no event waits much
// longer than it (the run pumps inside a file as often).
class PacedProgress : public conversion::ProgressPosition {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    PacedProgress(
        ProgressBar& bar, Shell& shell,
        Clock clock = [] { return std::chrono::steady_clock::now(); })
        : m_bar(bar), m_shell(shell), m_clock(std::move(clock)) {}

    // Held until the next pump that is due.
    void SetPosition(int position) override {
        m_position = position;
        m_held = true;
    }
    // When due: draws the position held and handles every pending event.
    void Pump();
    // Draws the last position held (after the run, whatever its outcome).
    void Finish();

private:
    ProgressBar& m_bar;
    Shell& m_shell;
    Clock m_clock;
    bool m_pumped = false; // the first pump is due at once
    std::chrono::steady_clock::time_point m_last{};
    int m_position = 0;
    bool m_held = false; // a position not drawn yet
};

} // namespace gui
