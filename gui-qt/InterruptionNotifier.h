#pragma once

#include <functional>

class QObject;

// Calls `onRequest` from the event loop, once, when a request to stop
// arrives (gui/ProgramSurroundings.h; the handlers must be installed). The
// watch belongs to `owner` and ends with it.
void WatchInterruptionNotice(QObject& owner, std::function<void()> onRequest);
