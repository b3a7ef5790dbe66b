#pragma once

#include <qcoro/qcorotask.h>

// Waits the given time on the event loop. The time goes through the link's cancellation sources, so
// tests shorten it with the same time scale as the link's time limits.
QCoro::Task<void> LinkDelay(int milliseconds);
