#include "gui/PacedProgress.h"

#include "conversion/WorkPump.h"

namespace gui {

void PacedProgress::Pump() {
    const auto now = m_clock();
    if (m_pumped && now - m_last < conversion::WorkPump::kInterval) {
        return;
    }
    m_pumped = true;
    Finish();
    m_shell.PumpEvents();
    // Counted from the end of the pump: the handlers' own time is no work of
    // the run's.
    m_last = m_clock();
}

void PacedProgress::Finish() {
    if (m_held) {
        m_held = false;
        m_bar.SetPosition(m_position);
    }
}

} // namespace gui
