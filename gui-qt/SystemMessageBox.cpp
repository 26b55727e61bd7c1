#include "gui-qt/SystemMessageBox.h"

#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui/WindowTexts.h"

#include <QLabel>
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

const char* IconName(MessageBoxRequest::Kind kind) {
    return kind == MessageBoxRequest::Kind::InformationBox ? gui::kInformationIconName
                                                           : gui::kErrorIconName;
}

// The icon is a picture without words; its name says the box's kind to a
// screen reader. Qt names the label that holds it by this object name.
void NameIcon(QMessageBox& box, MessageBoxRequest::Kind kind) {
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        icon->setAccessibleName(QString::fromUtf8(IconName(kind)));
    }
}
} // namespace

void ExecSystemMessageBox(const MessageBoxRequest& request) {
    const QPointer<QWidget> active = QApplication::activeWindow();

    // No parent: the box belongs to the application as a whole, not to one of
    // its windows, and blocks all of them.
    QMessageBox box(IconOf(request.kind), request.caption, {}, QMessageBox::NoButton);
    // Paths and names in the text are the user's: one that looks like markup
    // ("<b>", "&amp;") is shown as it is, on its own lines.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    QPushButton* ok = box.addButton(QString::fromUtf8(gui::kOkCaption), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    NameIcon(box, request.kind);

    // The box takes its final size when shown; it is placed before the loop
    // gives the window system a chance to draw it elsewhere.
    box.show();
    CentreOnScreen(box);
    box.exec();

    if (active) {
        active->activateWindow();
    }
}
