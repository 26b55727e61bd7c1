#pragma once

#include "conversion/ConvertFolder.h"

#include <QProgressBar>

// The main window's progress bar, with the platform bar's rules: a range
// whose maximum is below its minimum is refused with "TProgressBar property
// out of range" (std::runtime_error), and a change of range keeps the
// position, moved inside the new range (QProgressBar would reset it). It is
// the progress position that a conversion run moves. Segmented, no text.
class TProgressBar : public QProgressBar, public ProgressPosition {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position) override;

protected:
    // Blocks with gaps between them, in a sunken frame, as the platform's
    // bar draws itself unless it is marked smooth.
    void paintEvent(QPaintEvent* event) override;

private:
    void SetParams(int min, int max);
};
