// Waiting in tests for a condition, never for a length of time.
#pragma once

#include <functional>

// Asks `done` until it answers true or `ms` milliseconds have passed; true when it answered
// true. Between two questions it runs the process's pump (SetWaitForPump), or else sleeps 10 ms.
bool WaitFor(const std::function<bool()>& done, int ms = 20000);

// What WaitFor runs between two questions in this process: a Qt test's main runs the event loop
// there, so that queued calls, timers and deleteLater are carried out while a test waits.
void SetWaitForPump(std::function<void()> pump);
