#pragma once

#include "cabrillo/LogValidator.h"
#include "conversion/ConvertFolder.h"
#include "conversion/TextCheck.h"

#include <cstddef>
#include <exception>
#include <string>

namespace cabrillo {

// Told by a validation, in list order, about each file that it has read.
class ValidationObserver {
public:
    virtual ~ValidationObserver() = default;

    // The file at list position `index` is read to its end; the validator
    // has reported its findings. `cabrillo`: START-OF-LOG: stands near its
    // top (LogValidator::StartsLog; otherwise it has no findings, being no
    // log).
    virtual void FileValidated(std::size_t index, const std::string& name, bool cabrillo) = 0;
    // The run would skip the file, which is not text (conversion/TextCheck.h):
    // a UTF-16 export, or a log with a NUL byte (whose findings went to the
    // validator before the rule was applied).
    virtual void FileSkipped(std::size_t index, const std::string& name,
                             const conversion::NotText& reason) = 0;
    // The file could not be read to its end, with `failure` (the run's own
    // messages for a file it cannot open, IoError for a refused read).
    virtual void FileNotValidated(std::size_t index, const std::string& name,
                                  const std::exception& failure) = 0;
};

// Reads every listed file of `folder` whose name the run would convert, as
// pass 1 of the run reads it, into `validator`, which reports what a log
// robot would refuse (errors) or may query (warnings) in it as the
// conversion will leave it. Changes nothing:
// each file is opened for reading only (a symbolic link followed as the run
// follows it, never a file that is not regular), its access time aside. A
// file that is open for writing elsewhere (a logger's) is read all the same.
// A file that the run would refuse or skip (data after its end marker, not
// text) is told as the run tells it. A file that fails goes to `observer` and
// the validation goes on; a request to stop ends it with Interrupted.
void ValidateFolder(const std::string& folder, const conversion::FileNameList& names,
                    conversion::ProgressPosition& progress, const conversion::EventPump& pumpEvents,
                    LogValidator& validator, ValidationObserver& observer);

} // namespace cabrillo
