#pragma once

#include "conversion/FileReport.h"

#include <cstddef>
#include <functional>
#include <string>

namespace conversion {

class ChangedFiles;
class LineReader;

// The names of a folder's files, read by position (0 first). The caller
// passes its own list; the run reads the count once, when it starts.
class FileNameList {
public:
    virtual ~FileNameList() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string Name(std::size_t index) const = 0;
    // True when nothing can change the names while a run reads them (nothing
    // that the run's event pump runs, either): the run then reads them in
    // place instead of taking its own copy.
    virtual bool StaysUnchanged() const { return false; }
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
// that starts with "QSO;" starts with "QSO:"; a file already right is not
// rewritten. `folder` is a current-folder path (no trailing separator except
// for a root). When it returns, every converted file is on disk. How a file
// is read, written and replaced: docs/ARCHITECTURE.md, "A run, from the
// button to the file call".
//
// The first failure ends the run and propagates (IoError, or
// std::runtime_error with its message) once the files before the failing one
// are in place: those stay converted, the failing file and those after it
// keep every byte, and no scratch file stays behind. A request to stop
// (platform/Interruption.h) ends it in the same way with Interrupted. A call
// made through the event pump while a run is going on fails with
// "A conversion is already running", and a run while another process runs
// in the folder with kFolderInUse (conversion/FolderInUse.h); neither
// changes anything. A file that is not text (conversion/TextCheck.h) is
// skipped: nothing of it changes and the run goes on.
// `observer`, when given, hears of every file as it is done (FileSkipped for
// a skipped one), in list order. `validator`, when given, reads the lines of
// every file converted or found right, as the file holds them converted: it
// starts on each file before the file's first step (a skipped file is
// started but never read) and ends when the run has read the file to its
// end.
void ConvertFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                   const EventPump& pumpEvents, RunObserver* observer = nullptr,
                   LineReader* validator = nullptr);

// The check mode of the run: the same steps on the same files, reading only.
// Changes nothing (no byte, attribute or time; creates no file) and tells
// `observer` for each file what converting it would do, or with which message
// the conversion would fail on it (FileWouldFail); it goes on after such a
// file. The write tests of the run become probes of the permissions.
// `validator`, when given, reads each file's lines in the same pass
// (a LineReader): it starts on every file before the file's first step, so
// that it has ended (EndFile) when the observer
// hears of a file only if that file was read to its end.
// It fails at once with kFolderInUse while another process runs in the
// folder, and keeps no run from starting.
// `earlier`, when given, holds what the checks of the folders before this one
// in the same run found would change, and takes this folder's: the run
// converts folders one after the other, so a file that an earlier folder's
// run converts reads as converted here.
void CheckFolder(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
                 const EventPump& pumpEvents, RunObserver& observer,
                 LineReader* validator = nullptr, ChangedFiles* earlier = nullptr);

} // namespace conversion
