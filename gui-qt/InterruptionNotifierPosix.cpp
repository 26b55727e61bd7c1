#include "gui-qt/InterruptionNotifier.h"

#include "gui/ProgramSurroundings.h"

#include <QSocketNotifier>

void WatchInterruptionNotice(QObject& owner, std::function<void()> onRequest) {
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(gui::InterruptionNotice()),
                                         QSocketNotifier::Read, &owner);
    // The notice stays readable once a request has come: one call is enough.
    QObject::connect(notifier, &QSocketNotifier::activated, &owner,
                     [notifier, onRequest = std::move(onRequest)] {
                         notifier->setEnabled(false);
                         onRequest();
                     });
}
