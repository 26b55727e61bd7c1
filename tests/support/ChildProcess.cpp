/*
 * Starts a program with its output redirected, then collects that output and the way the program
 * ended. The constructor sends stdout to a file and stderr to a file or a pseudo-terminal; Wait
 * empties the terminal, reaps the child and reads the capture files. EndsWithin may reap the child
 * earlier, in which case m_ended and m_waitStatus carry the result over to Wait.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Fits both kinds of call used here: the posix_spawn family returns an error number and openpty
// returns -1, so anything but 0 is a failure.
void Check(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(std::string("cannot run the child: ") + what);
    }
}

// Reads what the child wrote to the terminal until the child has closed it.
std::string DrainTerminal(int master) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return text; // EIO once the last holder of the terminal closed it
        }
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : m_options(options) {
    const std::string outPath = m_capture.PathOf("out");
    const std::string errPath = m_capture.PathOf("err");

    posix_spawn_file_actions_t actions;
    Check(posix_spawn_file_actions_init(&actions), "file actions");
    const std::string& stdoutPath = options.stdoutFile.empty() ? outPath : options.stdoutFile;
    Check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600),
          "stdout");
    int slave = -1;
    if (options.stderrIsTerminal) {
        Check(::openpty(&m_terminal, &slave, nullptr, nullptr, nullptr), "openpty");
        Check(posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO), "stderr");
        // The master end is for the test alone to read, so the child does not keep a copy.
        Check(posix_spawn_file_actions_addclose(&actions, m_terminal), "close master");
    } else {
        Check(posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0600),
              "stderr");
    }
    // File actions run in the order they were added, so a relative stdoutFile is opened from the
    // test's own folder, before this change of folder.
    if (!options.workingFolder.empty()) {
        Check(posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str()),
              "chdir");
    }

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must stay alive and unchanged until
    // posix_spawn returns.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    Check(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ),
          "posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    m_child = child;
    // While the test held this end open, DrainTerminal would never see the terminal closed and
    // Wait would hang.
    if (slave >= 0) {
        ::close(slave);
    }
}

ChildProcess::~ChildProcess() {
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        // Reaps the killed child and closes the terminal; what it printed is dropped.
        static_cast<void>(Wait());
    }
}

bool ChildProcess::Handles(int signal) const {
    std::ifstream status("/proc/" + std::to_string(m_child) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM (15) is bit 14, so a
            // mask of 4000 means that it is handled.
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            return (caught >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

bool ChildProcess::EndsWithin(std::chrono::milliseconds limit) {
    return WaitUntil(
        [this] {
            // A child can be reaped only once, so m_ended stops further waitpid calls and the
            // status is kept for Wait.
            m_ended = m_ended || ::waitpid(m_child, &m_waitStatus, WNOHANG) == m_child;
            return m_ended;
        },
        limit);
}

ChildOutcome ChildProcess::Wait() {
    ChildOutcome outcome;
    // Drained before waiting: a child that has filled the terminal's buffer blocks until someone
    // reads, and would never end.
    if (m_terminal >= 0) {
        outcome.err = DrainTerminal(m_terminal);
        ::close(m_terminal);
        m_terminal = -1;
    }
    if (!m_ended) {
        while (::waitpid(m_child, &m_waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    const int status = m_waitStatus;
    m_child = -1;
    // An exit with code 3 gives status 3 and signal 0; a death by SIGKILL gives status -1 and
    // signal 9.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (m_options.stdoutFile.empty()) {
        outcome.out = m_capture.Read("out");
    }
    if (!m_options.stderrIsTerminal) {
        outcome.err = m_capture.Read("err");
    }
    return outcome;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so even a limit of zero tests it once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
