/*
 * Fills a folder with identical logs and converts one copy elsewhere beforehand, so that judging
 * an interrupted run is a plain comparison of bytes. RunIsConverting tells when to interrupt;
 * ExpectWholeFiles is for after the run has ended.
 */
#include "tests/support/InterruptibleFolder.h"

#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "tests/support/NoProgress.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLogs = 24;
constexpr int kLinesPerLog = 25'000;

// What the run makes of `bytes`: the run itself says, in a folder of its own.
std::string ConvertedByTheRun(const std::string& bytes) {
    FileTestFolder reference;
    reference.Write("x.log", bytes);
    NoProgress progress;
    conversion::ConvertFolder(reference.Path(), conversion::VectorNameList({"x.log"}), progress, [] {});
    return reference.Read("x.log");
}

bool IsScratchName(const std::string& name) {
    return name.rfind("temp", 0) == 0;
}

} // namespace

InterruptibleFolder::InterruptibleFolder() {
    for (int line = 0; line < kLinesPerLog; ++line) {
        m_original += "QSO; 14000 CW 2026-12-20 2200 SP1ABC 599\n";
    }
    m_converted = ConvertedByTheRun(m_original);
    for (int log = 0; log < kLogs; ++log) {
        // Counting from 100 keeps three digits, log100.log to log123.log, so m_logs is in the
        // sorted order that Names() returns.
        const std::string name = "log" + std::to_string(100 + log) + ".log";
        m_folder.Write(name, m_original);
        m_logs.push_back(name);
    }
}

bool InterruptibleFolder::RunIsConverting() const {
    for (const std::string& name : m_folder.Names()) {
        if (IsScratchName(name)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> InterruptibleFolder::ExpectWholeFiles() const {
    EXPECT_EQ(m_folder.Names(), m_logs) << "a scratch file is left";
    std::vector<std::string> converted;
    for (const std::string& name : m_logs) {
        SCOPED_TRACE(name);
        const std::string bytes = m_folder.Read(name);
        if (bytes == m_converted) {
            // `name` refers into m_logs, so the pointer difference is its index: with two
            // converted so far, the next must be at index 2.
            EXPECT_EQ(converted.size(), static_cast<std::size_t>(&name - m_logs.data()))
                << "converted after a file that was left";
            converted.push_back(name);
        } else {
            // Not EXPECT_EQ, which would print both logs, about a megabyte each, on failure.
            EXPECT_TRUE(bytes == m_original) << "neither original nor converted";
        }
    }
    return converted;
}
