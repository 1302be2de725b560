#include "WaitFor.h"

#include <chrono>
#include <thread>

namespace {

std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        if (Pump())
            Pump()();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void SetWaitForPump(std::function<void()> pump) {
    Pump() = std::move(pump);
}
