#pragma once

#include "conversion/ConvertFolder.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/VectorNameList.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace conversion {

using NameList = VectorNameList;

class RecordedProgress : public ProgressPosition {
public:
    void SetPosition(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

// A folder to convert, with the run's progress and event pump recorded.
class ConversionTest : public ::testing::Test {
protected:
    void Run(const std::vector<std::string>& names) { RunIn(m_folder.Path(), names); }
    void RunIn(const std::string& folder, const std::vector<std::string>& names) {
        ConvertFolder(folder, NameList(names), m_progress, [this] {
            ++m_pumps;
            if (m_onPump) {
                m_onPump();
            }
        });
    }
    // Runs and expects the run to fail with exactly `message`.
    void RunFails(const std::vector<std::string>& names, const std::string& message) {
        try {
            Run(names);
            ADD_FAILURE() << "the run did not fail";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    // The check foresees the run's failure on the one file of `names`, and
    // the run then fails with exactly that `message`.
    void CheckAndRunFail(const std::vector<std::string>& names, const std::string& message) {
        RecordingObserver predicted;
        CheckFolder(
            m_folder.Path(), NameList(names), m_progress, [] {}, predicted);
        ASSERT_EQ(predicted.m_failures.size(), 1u);
        EXPECT_EQ(predicted.m_failures.front().m_message, message);
        RunFails(names, message);
    }

    FileTestFolder m_folder;
    RecordedProgress m_progress;
    int m_pumps = 0;
    std::function<void()> m_onPump;
};

// The bytes that a conversion must leave in a file, by the rules for the
// result on a file, written independently of the engine. Sets `refused`
// (and returns the bytes unchanged) for a file with data after its first end
// marker. A file that is not text (one with a zero byte, or that starts with
// a UTF-16 byte-order mark) keeps its bytes and is not refused.
std::string ExpectedConversion(const std::string& bytes, bool& refused);
// Whether the file of `bytes` is one that is not text, which the run skips.
bool ExpectedNotText(const std::string& bytes);

} // namespace conversion
