#include "platform/FileApi.h"
#include "platform/OwnedFile.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// The POSIX backend's retry loops lie below the fault seam, so they are tested
// against the system itself: real pipes, and a signal whose handler is
// installed without SA_RESTART, sent while the call is blocked. The system
// then ends the call early, with EINTR when it has moved no byte yet and with
// a short count when it has, exactly as it does when a user's signal arrives.

namespace {

using platform::FileHandle;
using platform::OwnedFile;
using namespace std::chrono_literals;

std::atomic<int> g_handled{0};

void CountSignal(int) {
    g_handled.fetch_add(1);
}

// Installs the counting handler for SIGUSR1, without SA_RESTART, for one test.
class InterruptingSignal {
public:
    InterruptingSignal() {
        g_handled = 0;
        struct sigaction action {};
        action.sa_handler = CountSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: a blocked call returns to its caller
        EXPECT_EQ(::sigaction(SIGUSR1, &action, &m_previous), 0);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &m_previous, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction m_previous {};
};

// The calling thread, seen from another one: whether it sleeps in a given
// system call, and a signal that is handled before Interrupt returns.
class BlockedThread {
public:
    BlockedThread() : m_thread(::pthread_self()), m_tid(::gettid()) {}

    bool CanBeWatched() const { return std::ifstream(TaskFile("syscall")).good(); }

    // Waits until the thread sleeps in the call numbered `call`, or `done`.
    bool WaitUntilBlockedIn(long call, const std::atomic<bool>& done) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            if (State() == 'S' && CurrentCall() == call) {
                return true;
            }
            std::this_thread::sleep_for(100us);
        }
        return false;
    }

    void Interrupt() {
        const int expected = ++m_sent;
        ASSERT_EQ(::pthread_kill(m_thread, SIGUSR1), 0);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (g_handled < expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100us);
        }
    }

    int Sent() const { return m_sent; }

private:
    std::string TaskFile(const char* name) const {
        return "/proc/self/task/" + std::to_string(m_tid) + "/" + name;
    }
    char State() const {
        std::ifstream in(TaskFile("stat"));
        const std::string line((std::istreambuf_iterator<char>(in)), {});
        const auto end = line.rfind(')'); // after the program name, which may hold anything
        return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
    }
    long CurrentCall() const {
        std::ifstream in(TaskFile("syscall"));
        long call = -1;
        return in >> call ? call : -1; // "running" reads as no call
    }

    pthread_t m_thread;
    pid_t m_tid;
    int m_sent = 0;
};

class FileApiRetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_writer.CanBeWatched()) {
            GTEST_SKIP() << "/proc does not show the system call a thread sleeps in";
        }
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        m_readEnd = OwnedFile(m_files, ends[0]);
        m_writeEnd = OwnedFile(m_files, ends[1]);
    }

    platform::FileApi& m_files = platform::SystemFiles();
    InterruptingSignal m_signal;
    BlockedThread m_writer;
    OwnedFile m_readEnd;
    OwnedFile m_writeEnd;
};

TEST_F(FileApiRetryTest, WriteCompletesAcrossInterruptionsAndShortWrites) {
    // A one-page pipe, drained a page at a time: each refill leaves the
    // writer asleep with part of its bytes moved (a signal then gives a short
    // write) and, once it has called again, asleep with none (EINTR).
    ASSERT_GT(::fcntl(static_cast<int>(m_writeEnd.Handle()), F_SETPIPE_SZ, 4096), 0);
    const int capacity = ::fcntl(static_cast<int>(m_writeEnd.Handle()), F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    std::string data;
    for (int i = 0; static_cast<int>(data.size()) < 8 * capacity; ++i) {
        data += std::to_string(i) + ' ';
    }

    std::atomic<bool> done{false};
    std::string received;
    std::thread reader([&] {
        std::string page(static_cast<std::size_t>(capacity), '\0');
        while (received.size() < data.size()) {
            if (m_writer.WaitUntilBlockedIn(SYS_write, done)) {
                m_writer.Interrupt(); // a short write
                if (m_writer.WaitUntilBlockedIn(SYS_write, done)) {
                    m_writer.Interrupt(); // EINTR
                }
            }
            std::size_t got = 0;
            if (m_files.Read(m_readEnd.Handle(), page.data(), page.size(), got) != 0 || got == 0) {
                break;
            }
            received.append(page, 0, got);
        }
    });
    const int status = m_files.Write(m_writeEnd.Handle(), data.data(), data.size());
    done = true;
    EXPECT_EQ(m_writeEnd.Close(), 0); // the reader sees the end if the write stopped short
    reader.join();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(received, data);
    EXPECT_GE(m_writer.Sent(), 2);
    EXPECT_EQ(g_handled, m_writer.Sent());
}

TEST_F(FileApiRetryTest, ReadContinuesAfterAnInterruption) {
    std::atomic<bool> done{false};
    std::thread writer([&] {
        if (m_writer.WaitUntilBlockedIn(SYS_read, done)) {
            m_writer.Interrupt();
            m_writer.WaitUntilBlockedIn(SYS_read, done);
        }
        EXPECT_EQ(m_files.Write(m_writeEnd.Handle(), "QSO:", 4), 0);
    });
    char buffer[16] = {};
    std::size_t got = 0;
    const int status = m_files.Read(m_readEnd.Handle(), buffer, sizeof buffer, got);
    done = true;
    writer.join();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(buffer, got), "QSO:");
    EXPECT_EQ(m_writer.Sent(), 1);
    EXPECT_EQ(g_handled, 1);
}

} // namespace
