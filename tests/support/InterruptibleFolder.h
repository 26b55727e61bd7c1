#pragma once

#include "tests/support/FileTestFolder.h"

#include <string>
#include <vector>

// A folder of logs large enough that a run over it is still going on when a
// test interrupts it, and the checks that an interrupted run must pass.
class InterruptibleFolder {
public:
    InterruptibleFolder();

    const std::string& Path() const { return m_folder.Path(); }
    const std::vector<std::string>& Logs() const { return m_logs; }

    // Whether a scratch file of the run is in the folder: the run has
    // started on a file.
    bool RunIsConverting() const;

    // Checks that no scratch file is left and that every log holds either its
    // original bytes or its complete conversion, the converted ones first;
    // returns the names of the converted ones.
    std::vector<std::string> ExpectWholeFiles() const;

private:
    FileTestFolder m_folder;
    std::vector<std::string> m_logs;
    std::string m_original;
    std::string m_converted;
};
