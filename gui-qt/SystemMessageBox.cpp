#include "gui-qt/SystemMessageBox.h"

#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui/WindowTexts.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox::Icon IconOf(MessageBoxRequest::Kind kind) {
    switch (kind) {
    case MessageBoxRequest::Kind::ErrorBox:
    case MessageBoxRequest::Kind::ErrorDialog:
        return QMessageBox::Critical;
    case MessageBoxRequest::Kind::InformationBox:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void ExecSystemMessageBox(const MessageBoxRequest& request) {
    const QPointer<QWidget> active = QApplication::activeWindow();

    // No parent: the box belongs to the application as a whole, not to one of
    // its windows, and blocks all of them.
    QMessageBox box(IconOf(request.kind), request.caption, request.text, QMessageBox::NoButton);
    QPushButton* ok = box.addButton(QString::fromUtf8(gui::kOkCaption), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);

    // The box takes its final size when shown; it is placed before the loop
    // gives the window system a chance to draw it elsewhere.
    box.show();
    CentreOnScreen(box);
    box.exec();

    if (active) {
        active->activateWindow();
    }
}
