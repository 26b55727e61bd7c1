#pragma once

namespace conversion {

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
