/*
 * Stands in as a run's observer and copies each call's arguments into public members, so that a
 * test can compare them once the run is over. Each kind of event has its own list, which keeps the
 * order within that kind but not between kinds. Nothing is ever cleared, so a second run with the
 * same object would add to the first one's records.
 */
#pragma once

#include "conversion/FileReport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace conversion {

// Records what a run tells its observer, in order.
class RecordingObserver : public RunObserver {
public:
    struct Done {
        std::size_t m_index;
        std::string m_name;
        FileReport m_report;
    };
    struct Skipped {
        std::size_t m_index;
        std::string m_name;
        NotText m_reason;
    };
    struct Failure {
        std::size_t m_index;
        std::string m_name;
        std::string m_message;
    };

    void FileDone(std::size_t index, const std::string& name, const FileReport& report) override {
        m_done.push_back({index, name, report});
    }
    void FileSkipped(std::size_t index, const std::string& name, const NotText& reason) override {
        m_skipped.push_back({index, name, reason});
    }
    void FileWouldFail(std::size_t index, const std::string& name,
                       const std::exception& failure) override {
        // The text is copied into a std::string because the exception, and what() with it, may be
        // gone when the test reads the record.
        m_failures.push_back({index, name, failure.what()});
    }
    void ReplacementFailed(std::size_t index, const std::string& name) override {
        m_replacementFailures.push_back({index, name, {}});
    }
    void FailureToldInFull() override { m_toldInFull = true; }

    std::vector<Done> m_done;
    std::vector<Skipped> m_skipped;
    std::vector<Failure> m_failures;
    std::vector<Failure> m_replacementFailures; // no message: the run's failure says it
    bool m_toldInFull = false;                  // the run's failure concerns no file in hand
};

} // namespace conversion
