#pragma once

#include <QObject>

class QEvent;

// Installed on the application: Enter and keypad Enter press the focused push
// button of any window, as Space does, without any button becoming a default
// button. A key held down presses a button once; its repeats press nothing.
// Qt's own buttons and dialogs take each repeat of Enter as a new press, so a
// key still held after starting a run, or left down by a tool, would close
// every message box the moment it takes the focus.
class ButtonKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
