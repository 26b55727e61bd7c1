#pragma once

// Support of the check mode's tests: the run and the check over a folder of
// one log, and the comparison of their failures.
#include "conversion/ConversionPasses.h"
#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/NoProgress.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace conversion {

namespace check_support {

inline constexpr const char* kLogName = "a.log";
// The passes' part size: records longer than this arrive in several parts.
inline constexpr std::size_t kPart = kPartSize;

inline VectorNameList OneName() {
    return VectorNameList({kLogName});
}

// What the real run makes of the folder's log, and what it reported.
inline std::string Converted(const FileTestFolder& folder, FileReport& report) {
    NoProgress progress;
    RecordingObserver observer;
    ConvertFolder(
        folder.Path(), OneName(), progress, [] {}, &observer);
    EXPECT_EQ(observer.m_done.size(), 1u);
    if (!observer.m_done.empty()) {
        report = observer.m_done.front().m_report;
    }
    return folder.Read(kLogName);
}

inline std::string Converted(const std::string& bytes) {
    FileTestFolder folder;
    folder.Write(kLogName, bytes);
    FileReport report;
    return Converted(folder, report);
}

// What check mode says of the folder's log; it must change nothing.
inline FileReport Checked(const FileTestFolder& folder) {
    const std::string before = folder.Read(kLogName);
    NoProgress progress;
    RecordingObserver observer;
    CheckFolder(
        folder.Path(), OneName(), progress, [] {}, observer);
    EXPECT_EQ(folder.Read(kLogName), before) << "the check changed the file";
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kLogName}) << "the check created a file";
    EXPECT_TRUE(observer.m_failures.empty());
    EXPECT_EQ(observer.m_done.size(), 1u);
    return observer.m_done.empty() ? FileReport{} : observer.m_done.front().m_report;
}

inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The check says that the conversion of the folder's log would fail, with the
// message with which the run over the folder then fails, and changes nothing.
inline void ExpectTheRunsFailure(const FileTestFolder& folder, const std::string& messageStart) {
    NoProgress progress;
    RecordingObserver observer;
    CheckFolder(
        folder.Path(), OneName(), progress, [] {}, observer);
    ASSERT_EQ(observer.m_failures.size(), 1u);
    EXPECT_TRUE(observer.m_done.empty());
    const std::string predicted = observer.m_failures.front().m_message;
    EXPECT_EQ(predicted.rfind(messageStart, 0), 0u) << predicted;
    EXPECT_EQ(predicted,
              FailureOf([&] { ConvertFolder(folder.Path(), OneName(), progress, [] {}); }));
}

} // namespace check_support

} // namespace conversion
