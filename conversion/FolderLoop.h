#pragma once

#include "conversion/ConvertFolder.h"
#include "conversion/Interrupted.h"
#include "conversion/MatchingNames.h"
#include "conversion/RunGuard.h"
#include "conversion/TextCheck.h"
#include "conversion/WorkPump.h"
#include "platform/FolderLock.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace conversion {

// The loop over a folder's listed names that the run, its check and the
// validation share: one of them at a time in the process (RunningFlag), the
// matching names taken once, the folder held against other processes' runs
// as the loop's kind asks, and before every file the bar set to its list
// position and the events handled.
class FolderLoop {
public:
    // How the loop holds its folder, once some name matches: a run takes the
    // lock (LockFolder), a check only refuses while a run holds it
    // (RefuseWhileConverted), a validation, which reads a logger's open log
    // all the same, does neither.
    enum class Hold { Lock, RefuseWhileConverted, None };

    FolderLoop(const std::string& folder, const FileNameList& names, ProgressPosition& progress,
               const EventPump& pumpEvents, Hold hold);
    FolderLoop(const FolderLoop&) = delete;
    FolderLoop& operator=(const FolderLoop&) = delete;

    WorkPump& Pump() { return m_pump; }

    // Calls `step(index, name)` for each matching name, in list order.
    template <class Step> void ForEach(Step&& step) {
        while (m_matching.Next()) {
            const std::size_t index = m_matching.Index();
            m_progress.SetPosition(static_cast<int>(index));
            m_pump.Pump();
            step(index, m_matching.Name());
        }
    }

    // ForEach for a loop that goes on after a file that fails: `step(index,
    // name)` returns why the file is not text, or nothing; `failed(index,
    // name, failure)` hears a file's failure, reported, not dropped, and the
    // next file follows; `ended(index, name, notText)` hears of a file that
    // did not fail. A request to stop (Interrupted) ends the loop.
    template <class Step, class Failed, class Ended>
    void ForEachGoingOn(Step&& step, Failed&& failed, Ended&& ended) {
        ForEach([&](std::size_t index, const std::string& name) {
            std::optional<NotText> notText;
            try {
                notText = step(index, name);
            } catch (const Interrupted&) {
                throw;
            } catch (const std::exception& failure) {
                failed(index, name, failure);
                return;
            }
            ended(index, name, notText);
        });
    }

private:
    RunningFlag m_running;
    MatchingNames m_matching;
    platform::FolderLock m_lock;
    ProgressPosition& m_progress;
    WorkPump m_pump;
};

} // namespace conversion
