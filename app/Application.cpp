/*
 * Shows failures and messages in one place. An exception that leaves an event handler is caught in
 * notify, turned into text by ShowCurrentException and passed to ShowMessageBox, which gives it to
 * the installed handler or else opens a modal Qt box. The handler is one function object shared by
 * the whole process.
 */
#include "app/Application.h"

#include "display/ErrorText.h"

#include <QMessageBox>

#include <string>

namespace {
const char* const kApplicationTitle = "Razidediz UNIX->DOS";

TApplication::MessageBoxHandler& InstalledMessageBoxHandler() {
    static TApplication::MessageBoxHandler handler;
    return handler;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication* TApplication::Instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::Title() { return QString::fromUtf8(kApplicationTitle); }

void TApplication::ShowCurrentException() noexcept {
    std::string message;
    try {
        // Rethrows the exception being handled to learn its type, so call this only inside a catch
        // block: with none active, the rethrow ends the program.
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown failure";
    }
    try {
        ShowMessageBox({MessageBoxRequest::Kind::ErrorBox, Title(),
                        QString::fromStdString(ErrorDisplayText(message))});
    } catch (...) {
        // Nothing is left that could show it: the box itself failed.
    }
}

void TApplication::ShowMessageBox(const MessageBoxRequest& request) {
    if (InstalledMessageBoxHandler()) {
        InstalledMessageBoxHandler()(request);
        return;
    }
    switch (request.kind) {
    case MessageBoxRequest::Kind::ErrorBox:
    case MessageBoxRequest::Kind::ErrorDialog:
        QMessageBox::critical(nullptr, request.caption, request.text);
        break;
    case MessageBoxRequest::Kind::InformationBox:
        QMessageBox::information(nullptr, request.caption, request.text);
        break;
    }
}

void TApplication::SetMessageBoxHandler(MessageBoxHandler handler) {
    InstalledMessageBoxHandler() = std::move(handler);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The failure has been shown, so false just tells Qt the event was not handled.
        ShowCurrentException();
        return false;
    }
}
