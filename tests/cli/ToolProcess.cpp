#include "tests/cli/ToolProcess.h"

#include "tests/platform/FileTestFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Check(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(std::string("cannot run the tool: ") + what);
    }
}

// Reads what the tool wrote to the terminal until the tool has closed it.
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

ToolRun RunTool(const std::vector<std::string>& arguments, const ToolOptions& options) {
    const FileTestFolder capture;
    const std::string outPath = capture.PathOf("out");
    const std::string errPath = capture.PathOf("err");

    posix_spawn_file_actions_t actions;
    Check(posix_spawn_file_actions_init(&actions), "file actions");
    const std::string& stdoutPath = options.stdoutFile.empty() ? outPath : options.stdoutFile;
    Check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600),
          "stdout");
    int master = -1;
    int slave = -1;
    if (options.stderrIsTerminal) {
        Check(::openpty(&master, &slave, nullptr, nullptr, nullptr), "openpty");
        Check(posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO), "stderr");
        Check(posix_spawn_file_actions_addclose(&actions, master), "close master");
    } else {
        Check(posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0600),
              "stderr");
    }
    if (!options.workingFolder.empty()) {
        Check(posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str()),
              "chdir");
    }

    std::vector<std::string> words{RAZIDEDIZ_CONVERT};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    Check(posix_spawn(&child, RAZIDEDIZ_CONVERT, &actions, nullptr, argv.data(), environ),
          "posix_spawn");
    posix_spawn_file_actions_destroy(&actions);

    ToolRun run;
    if (options.stderrIsTerminal) {
        ::close(slave);
        run.err = DrainTerminal(master);
        ::close(master);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (options.stdoutFile.empty()) {
        run.out = capture.Read("out");
    }
    if (!options.stderrIsTerminal) {
        run.err = capture.Read("err");
    }
    return run;
}
