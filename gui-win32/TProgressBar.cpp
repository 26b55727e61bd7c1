/*
 * Keeps a range and a position and mirrors them to a system progress bar control. The stored
 * values are the reference: Attach sends them to a new control, and each setter updates them
 * before it sends.
 */
#include "gui-win32/TProgressBar.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
constexpr const char* kClassName = "TProgressBar";
constexpr const char* kPropertyOutOfRange = "%s property out of range";

std::string PropertyOutOfRangeMessage() {
    std::string message = kPropertyOutOfRange;
    message.replace(message.find("%s"), 2, kClassName);
    return message;
}
} // namespace

void TProgressBar::Attach(HWND control) {
    m_handle = control;
    SendMessageW(m_handle, PBM_SETRANGE32, static_cast<WPARAM>(m_min), m_max);
    SendMessageW(m_handle, PBM_SETPOS, static_cast<WPARAM>(m_position), 0);
}

void TProgressBar::SetMin(int min) {
    SetParams(min, m_max);
}

void TProgressBar::SetMax(int max) {
    SetParams(m_min, max);
}

void TProgressBar::SetParams(int min, int max) {
    // Refused before anything is stored, so the old range survives. To go from 0..100 to 200..300,
    // set the maximum first: a minimum of 200 would exceed 100 and throw.
    if (max < min) {
        throw std::runtime_error(PropertyOutOfRangeMessage());
    }
    m_min = min;
    m_max = max;
    // The position follows a shrinking range: 80 becomes 50 when the maximum drops to 50.
    m_position = std::clamp(m_position, m_min, m_max);
    SendMessageW(m_handle, PBM_SETRANGE32, static_cast<WPARAM>(m_min), m_max);
    SendMessageW(m_handle, PBM_SETPOS, static_cast<WPARAM>(m_position), 0);
}

void TProgressBar::SetPosition(int position) {
    m_position = std::clamp(position, m_min, m_max);
    SendMessageW(m_handle, PBM_SETPOS, static_cast<WPARAM>(m_position), 0);
}

void TProgressBar::Show() {
    ShowWindow(m_handle, SW_SHOWNA);
}

void TProgressBar::Hide() {
    ShowWindow(m_handle, SW_HIDE);
}
