#pragma once

#include "conversion/ConvertFolder.h"

namespace gui {

// What a front end's progress bar control draws.
class ProgressBarView {
public:
    virtual ~ProgressBarView() = default;
    // The bar's range and position changed; min <= position <= max.
    virtual void ShowProgress(int min, int max, int position) = 0;
    virtual void ShowBar(bool visible) = 0;
};

// The main window's progress bar with the platform bar's rules: designed
// range 0 to 100 at position 0; a range whose maximum is below its minimum is
// refused with "TProgressBar property out of range" (std::runtime_error) and
// leaves the bar as it was; a change of range keeps the position, moved
// inside the new range; a position outside the range is moved inside it. It
// is the progress position that a conversion run moves.
class ProgressBar : public conversion::ProgressPosition {
public:
    explicit ProgressBar(ProgressBarView* view = nullptr) : m_view(view) {}

    // The view's range and position are drawn at once; its visibility is
    // left as the control has it (shown, until Hide).
    void SetView(ProgressBarView* view);

    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position) override;
    void Show();
    void Hide();

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    bool Visible() const { return m_visible; }

private:
    void SetParams(int min, int max);

    ProgressBarView* m_view;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    bool m_visible = true;
};

} // namespace gui
