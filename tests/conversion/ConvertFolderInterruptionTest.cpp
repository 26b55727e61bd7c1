#include "conversion/Interrupted.h"
#include "platform/Interruption.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

namespace conversion {

namespace {

// A backend through which a request to stop arrives during the n-th read or
// write call, as a real Ctrl-C would arrive at any moment of a run.
class InterruptingFiles : public FaultyFileApi {
public:
    explicit InterruptingFiles(int at) : m_at(at) {}

    int Read(platform::FileHandle handle, void* buffer, std::size_t size,
             std::size_t& done) override {
        Count();
        return FaultyFileApi::Read(handle, buffer, size, done);
    }
    int Write(platform::FileHandle handle, const void* data, std::size_t size) override {
        Count();
        return FaultyFileApi::Write(handle, data, size);
    }

private:
    void Count() {
        if (++m_calls == m_at) {
            std::raise(SIGINT);
        }
    }
    int m_at;
    int m_calls = 0;
};

const std::vector<std::pair<std::string, std::string>>& Logs() {
    static const std::vector<std::pair<std::string, std::string>> logs = {
        {"a.log", "QSO; 1\nQSO; 2\n"},
        // Long enough for a few hundred calls through the run's 64 KiB buffers.
        {"b.log", std::string(3000, 'b') + "\n" + std::string(4000000, 'c') + "\rQSO;\n"},
        {"c.log", "c\r\n"},
        {"d.log", "d"}};
    return logs;
}

std::vector<std::string> LogNames() {
    std::vector<std::string> names;
    for (const auto& log : Logs()) {
        names.push_back(log.first);
    }
    return names;
}

constexpr int kStopped = 0;  // Interrupted: nothing half done
constexpr int kFinished = 1; // the request came after the last file's passes

// In the child: the run ends with Interrupted, every file before the one it
// was working on is converted, that one and those after it are as they were,
// and no scratch file is left (exit kStopped); or, when the request came
// after the last file's passes, the run finishes with every file converted
// (exit kFinished).
// Returns, so that the folder is removed before the child exits.
int InterruptedRunOutcome(int call) {
    FileTestFolder folder;
    for (const auto& [name, bytes] : Logs()) {
        folder.Write(name, bytes);
    }
    InterruptingFiles files(call);
    bool interrupted = false;
    {
        ScopedFileApi installed(files);
        RecordedProgress progress;
        try {
            ConvertFolder(folder.Path(), NameList(LogNames()), progress, [] {});
        } catch (const Interrupted&) {
            interrupted = true;
        }
    }
    bool reachedOriginal = false;
    for (const auto& [name, bytes] : Logs()) {
        bool refused = false;
        const std::string converted = ExpectedConversion(bytes, refused);
        const std::string now = folder.Read(name);
        if (converted == bytes) {
            continue; // tells nothing either way
        }
        if (now == bytes) {
            reachedOriginal = true;
        } else if (now != converted || reachedOriginal) {
            return 12;
        }
    }
    if (folder.Names() != LogNames()) {
        return 13;
    }
    if (reachedOriginal != interrupted) {
        return 14;
    }
    return interrupted ? kStopped : kFinished;
}

[[noreturn]] void RunInterruptedAt(int call) {
    if (platform::InstallInterruptionHandlers() != 0) {
        std::exit(10);
    }
    std::exit(InterruptedRunOutcome(call));
}

TEST(ConvertFolderInterruptionTest, StopsWithNothingHalfDoneWheneverTheRequestComes) {
    int calls = 0;
    {
        FileTestFolder folder;
        for (const auto& [name, bytes] : Logs()) {
            folder.Write(name, bytes);
        }
        FaultyFileApi counting;
        ScopedFileApi installed(counting);
        RecordedProgress progress;
        ConvertFolder(folder.Path(), NameList(LogNames()), progress, [] {});
        calls = counting.CountOf("Read") + counting.CountOf("Write");
    }
    ASSERT_GT(calls, 100);
    const auto stoppedOrFinished = [](int status) {
        return WIFEXITED(status) &&
               (WEXITSTATUS(status) == kStopped || WEXITSTATUS(status) == kFinished);
    };
    for (int call = 1; call <= calls; call += 7) {
        SCOPED_TRACE("interrupted in read or write call " + std::to_string(call));
        EXPECT_EXIT(RunInterruptedAt(call), stoppedOrFinished, "");
    }
    // Early and in the middle (the long file's passes) it does stop.
    EXPECT_EXIT(RunInterruptedAt(1), testing::ExitedWithCode(kStopped), "");
    EXPECT_EXIT(RunInterruptedAt(calls / 2), testing::ExitedWithCode(kStopped), "");
}

} // namespace

} // namespace conversion
