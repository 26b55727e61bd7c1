#pragma once

namespace conversion {

// The refusal of a second run, and of what would change a running one's
// folder or list.
inline constexpr const char* kAlreadyRunning = "A conversion is already running";

// One run (or check) at a time in the whole process: the event pump lets the
// user start another from inside a running one. The second fails with
// "A conversion is already running" and changes nothing.
class RunningFlag {
public:
    RunningFlag();
    ~RunningFlag();
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

} // namespace conversion
