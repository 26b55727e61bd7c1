#include "gui-qt/Application.h"

#include "gui-qt/AccessibleControl.h"
#include "gui-qt/AccessibleWindow.h"
#include "gui-qt/ButtonKeyFilter.h"
#include "gui-qt/InterruptionNotifier.h"
#include "gui-qt/SystemMessageBox.h"
#include "gui/ErrorDisplay.h"
#include "gui/ProgramSurroundings.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QEvent>
#include <QWidget>
#include <string>

namespace {

TApplication::MessageBoxHandler& InstalledMessageBoxHandler() {
    static TApplication::MessageBoxHandler handler;
    return handler;
}

// The termination request travels as an event of its own type, so that it is
// taken by whichever loop dispatches next, like a quit message.
QEvent::Type TerminateEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class QtShell : public gui::Shell {
public:
    std::string Title() const override { return TApplication::Title().toStdString(); }
    void ShowMessageBox(const gui::MessageBox& box) override {
        TApplication::ShowMessageBox({box.kind, QString::fromStdString(box.caption),
                                      QString::fromStdString(box.text)});
    }
    void PumpEvents() override { TApplication::ProcessMessages(); }
    void RequestTermination() override { TApplication::Terminate(); }
    void EndForInterruption() override;
};
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the termination request ends the loop; a window that happens to be
    // the last one visible does not.
    setQuitOnLastWindowClosed(false);
    // Enter presses the focused button in every window.
    installEventFilter(new ButtonKeyFilter(this));
    QAccessible::installFactory(&AccessibleWindowFactory);
    QAccessible::installFactory(&AccessibleControlFactory);
}

TApplication::~TApplication() {
    DestroyForms();
}

TApplication* TApplication::Instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::SetTitle(const QString& title) {
    m_title = title;
}

QString TApplication::Title() {
    const TApplication* application = Instance();
    return application ? application->m_title : QString();
}

void TApplication::AdoptForm(QWidget* form, std::function<void()> resetReference) {
    m_forms.push_back({std::unique_ptr<QWidget>(form), std::move(resetReference)});
    if (!m_mainForm) {
        m_mainForm = form;
        form->installEventFilter(this);
    }
}

void TApplication::DestroyForms() {
    // Latest first: the windows reach each other through their globals, so
    // each global is reset before the window it names goes.
    while (!m_forms.empty()) {
        OwnedForm owned = std::move(m_forms.back());
        m_forms.pop_back();
        if (owned.form.get() == m_mainForm) {
            m_mainForm = nullptr;
        }
        owned.resetReference();
    }
    m_hiddenWithMainForm.clear();
}

int TApplication::Run() {
    if (m_mainForm && !m_mainForm->isVisible()) {
        m_mainForm->show();
    }
    if (m_termination.BeginLoop()) {
        exec();
        m_termination.EndLoop();
    }
    DestroyForms();
    return 0;
}

void TApplication::Terminate() {
    if (TApplication* application = Instance()) {
        postEvent(application, new QEvent(TerminateEventType()));
    }
}

void TApplication::EndOnInterruption() {
    gui::InstallInterruptionHandlers();
    WatchInterruptionNotice(*this, [this] { EndForInterruption(); });
}

void TApplication::EndForInterruption() {
    // Ends every loop, a box's included, and makes any later one return at
    // once; a run in progress stops at its next check by itself.
    if (m_termination.Interrupt()) {
        QCoreApplication::exit(0);
    }
}

void QtShell::EndForInterruption() {
    if (TApplication* application = TApplication::Instance()) {
        application->EndForInterruption();
    }
}

gui::Shell& TApplication::Services() {
    static QtShell shell;
    return shell;
}

void TApplication::ProcessMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        return;
    }
    // One pass handles what was pending when it started; events that those
    // handlers post are pending too.
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

void TApplication::ShowCurrentException() noexcept {
    gui::ShowCurrentFailure(Services());
}

void TApplication::ShowMessageBox(const MessageBoxRequest& request) {
    if (InstalledMessageBoxHandler()) {
        InstalledMessageBoxHandler()(request);
        return;
    }
    ExecSystemMessageBox(request);
}

void TApplication::SetMessageBoxHandler(MessageBoxHandler handler) {
    InstalledMessageBoxHandler() = std::move(handler);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    m_termination.DispatchStarted();
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    if (m_termination.DispatchReturned()) {
        QCoreApplication::exit(0);
    }
    return handled;
}

bool TApplication::event(QEvent* event) {
    if (event->type() == TerminateEventType()) {
        m_termination.QuitTaken();
        return true;
    }
    return QApplication::event(event);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mainForm) {
        switch (event->type()) {
        case QEvent::Close:
            // Closing the main window is the termination request; the window
            // stays until the loop has ended.
            event->ignore();
            Terminate();
            return true;
        case QEvent::WindowStateChange:
            MainFormStateChanged();
            break;
        default:
            break;
        }
    }
    return QApplication::eventFilter(watched, event);
}

void TApplication::MainFormStateChanged() {
    if (m_mainForm->isMinimized()) {
        // Minimising the main window minimises the whole application.
        for (const OwnedForm& owned : m_forms) {
            QWidget* form = owned.form.get();
            if (form != m_mainForm && form->isVisible()) {
                m_hiddenWithMainForm.emplace_back(form);
                form->hide();
            }
        }
        return;
    }
    for (const QPointer<QWidget>& form : m_hiddenWithMainForm) {
        if (form) {
            form->show();
        }
    }
    m_hiddenWithMainForm.clear();
}
