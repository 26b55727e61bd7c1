#pragma once

#include "conversion/LogAnalysis.h"

#include <cstddef>
#include <string>
#include <vector>

// The files of one folder that were converted (or checked), in list order,
// with what the conversion did (or would do) to each.
struct FolderReport {
    struct Entry {
        std::string name;
        LogAnalysis analysis;
    };

    std::vector<Entry> entries;
    // The file that the run is on, empty between files: a failure is that
    // file's.
    std::string current;

    std::size_t Changed() const {
        std::size_t count = 0;
        for (const Entry& entry : entries) {
            count += entry.analysis.m_changes ? 1 : 0;
        }
        return count;
    }
};
