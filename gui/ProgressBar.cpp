/*
 * Keeps a progress bar's range, position and visibility and passes changes to the view when one is
 * set; both range setters go through SetParams, which ends in SetPosition.
 */
#include "gui/ProgressBar.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gui {

namespace {
constexpr const char* kClassName = "TProgressBar";
constexpr const char* kPropertyOutOfRange = "%s property out of range";

std::string PropertyOutOfRangeMessage() {
    std::string message = kPropertyOutOfRange;
    message.replace(message.find("%s"), 2, kClassName);
    return message;
}
} // namespace

void ProgressBar::SetView(ProgressBarView* view) {
    m_view = view;
    if (m_view != nullptr) {
        m_view->ShowProgress(m_min, m_max, m_position);
    }
}

// Checked against the current maximum: to go from 0..100 to 200..300, call SetMax first, since
// SetMin(200) would throw.
void ProgressBar::SetMin(int min) {
    SetParams(min, m_max);
}

void ProgressBar::SetMax(int max) {
    SetParams(m_min, max);
}

void ProgressBar::SetPosition(int position) {
    // std::clamp needs m_min <= m_max, which SetParams upholds.
    m_position = std::clamp(position, m_min, m_max);
    if (m_view != nullptr) {
        m_view->ShowProgress(m_min, m_max, m_position);
    }
}

void ProgressBar::SetParams(int min, int max) {
    if (max < min) {
        throw std::runtime_error(PropertyOutOfRangeMessage());
    }
    m_min = min;
    m_max = max;
    // Fits the old position into the new range and redraws: 80 becomes 50 when the maximum drops
    // to 50.
    SetPosition(m_position);
}

void ProgressBar::Show() {
    m_visible = true;
    if (m_view != nullptr) {
        m_view->ShowBar(true);
    }
}

void ProgressBar::Hide() {
    m_visible = false;
    if (m_view != nullptr) {
        m_view->ShowBar(false);
    }
}

} // namespace gui
