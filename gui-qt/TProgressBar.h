#pragma once

#include "gui/ProgressBar.h"

#include <QProgressBar>

// The main window's progress bar: draws gui::ProgressBar, which holds the
// platform bar's range rules (QProgressBar would reset the position on a
// change of range). Segmented, no text.
class TProgressBar : public QProgressBar, private gui::ProgressBarView {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMin(int min) { m_model.SetMin(min); }
    void SetMax(int max) { m_model.SetMax(max); }
    void SetPosition(int position) { m_model.SetPosition(position); }

    // The bar's state, which a conversion run moves.
    gui::ProgressBar& Model() { return m_model; }

protected:
    // Blocks with gaps between them, in a sunken frame, as the platform's
    // bar draws itself unless it is marked smooth.
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowProgress(int min, int max, int position) override;
    void ShowBar(bool visible) override;

    gui::ProgressBar m_model;
};
