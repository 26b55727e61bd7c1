#pragma once

#include <chrono>
#include <functional>

namespace replacement {

// The run's event pump inside its work. Between files the run pumps every
// time; inside a file (at the passes' looks for a request to stop, every few
// hundred lines or every part of a long line) and around its flushes it
// pumps once the last pump is kInterval ago. So a window stays responsive
// inside a file of any size, and a folder of small files pays nothing more.
// The pump runs handlers nested in the run: the caller keeps what must not
// be re-entered disabled meanwhile.
class WorkPump {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    explicit WorkPump(const std::function<void()>& pump) : m_pump(pump) {}
    WorkPump(const WorkPump&) = delete;
    WorkPump& operator=(const WorkPump&) = delete;

    // Handles every pending event now.
    void Pump() {
        m_pump();
        m_last = std::chrono::steady_clock::now();
    }
    // Handles every pending event once the last pump is kInterval ago.
    void PumpIfDue() {
        if (std::chrono::steady_clock::now() - m_last >= kInterval) {
            Pump();
        }
    }

private:
    const std::function<void()>& m_pump;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace replacement
