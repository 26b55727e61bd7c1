/*
 * Two empty files carry the signals between test and shell: the shell makes "ready" once the log
 * is open, then polls for "go".
 */
#include "tests/support/HoldingLogger.h"

#include "tests/support/Shell.h"

HoldingLogger::HoldingLogger(const std::string& log, const std::string& redirection,
                             const std::string& after)
    : m_process("/bin/bash",
                {"-c", "exec 3" + redirection + Quoted(log) + " && : > " +
                           Quoted(m_side.PathOf("ready")) + " && until [ -e " +
                           Quoted(m_side.PathOf("go")) + " ]; do sleep 0.01; done && " + after}) {}

bool HoldingLogger::Holds() const {
    // Gives up after 30 seconds, as when the log could not be opened.
    return WaitUntil([this] { return m_side.Exists("ready"); });
}

ChildOutcome HoldingLogger::Finish() {
    m_side.Write("go", "");
    return m_process.Wait();
}
