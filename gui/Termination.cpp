/*
 * Combines dispatch depth, a loop flag and a termination mark to tell the front end when its main
 * loop stops.
 */
#include "gui/Termination.h"

namespace gui {

bool Termination::BeginLoop() {
    if (m_terminated) {
        m_terminated = false;
        return false;
    }
    m_inLoop = true;
    return true;
}

void Termination::EndLoop() {
    m_inLoop = false;
    m_terminated = false;
}

bool Termination::DispatchReturned() {
    --m_dispatchDepth;
    return m_dispatchDepth == 0 && m_terminated && m_inLoop;
}

bool Termination::Interrupt() {
    // Set outside the loop too, so that a following BeginLoop returns false.
    m_terminated = true;
    return m_inLoop;
}

} // namespace gui
