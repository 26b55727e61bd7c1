#pragma once

#include "conversion/ConvertFolder.h"

#include <windows.h>

// The main window's progress bar: the system's progress bar control, with the
// range rule of the design's window library (a maximum below the minimum is
// refused with "TProgressBar property out of range").
class TProgressBar : public ProgressPosition {
public:
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    void SetMin(int min);
    void SetMax(int max);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    void SetPosition(int position) override;

    void Show();
    void Hide();

private:
    void SetParams(int min, int max);

    HWND m_handle = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};
