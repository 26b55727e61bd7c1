/*
 * Holds the recorder methods that take more than one step, storing what they are given and, for
 * boxes and visibility, adding a log entry.
 */
#include "tests/gui/RecordingViews.h"

#include <stdexcept>

void RecordingShell::ShowMessageBox(const gui::MessageBox& box) {
    // Throws before recording, so a failed box leaves no trace in the log or in boxes.
    if (failBoxes) {
        throw std::runtime_error("no box");
    }
    m_log.Add("box " + box.caption);
    boxes.push_back(box);
}

void RecordingShell::PumpEvents() {
    ++pumps;
    std::vector<std::function<void()>> actions;
    // Emptying the queue first lets an action queue another, which then waits for the next pump.
    actions.swap(queued);
    for (const auto& action : actions) {
        action();
    }
}

void RecordingBar::ShowProgress(int newMin, int newMax, int newPosition) {
    min = newMin;
    max = newMax;
    position = newPosition;
}

void RecordingBar::ShowBar(bool shown) {
    visible = shown;
    m_log.Add(shown ? "show bar" : "hide bar");
}

void RecordingFolderWindow::ShowInFront() {
    visible = true;
    m_log.Add("show in front");
}

void RecordingFolderWindow::HideWindow() {
    visible = false;
    m_log.Add("hide");
}
