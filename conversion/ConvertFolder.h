#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The names of a folder's files, read by position (0 first). The caller
// passes its own list; the run reads the count once, when it starts.
class FileNameList {
public:
    virtual ~FileNameList() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string Name(std::size_t index) const = 0;
};

// A progress position that the run sets to the list index of each file it
// converts (skipped names included in the numbering).
class ProgressPosition {
public:
    virtual ~ProgressPosition() = default;
    virtual void SetPosition(int position) = 0;
};

// Handles every pending window event and returns when none is left.
using EventPump = std::function<void()>;

// Rewrites in place every listed file of `folder` whose name contains ".cbr"
// or ".log" (any letter case) so that every line ends with CR LF and a line
// that starts with "QSO;" starts with "QSO:". `folder` is a current-folder
// path (no trailing separator except for a root). The first failure ends the
// run and propagates (IoError, or std::runtime_error with its message); a
// failing file keeps all of its bytes, and no scratch file stays behind. The
// names are read once, when the run starts. A call made while a run is going
// on (through the event pump) fails with "A conversion is already running"
// and changes nothing.
void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents);
