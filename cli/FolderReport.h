#pragma once

#include "conversion/LogAnalysis.h"

#include <cstddef>
#include <string>
#include <vector>

// The files of one folder that were converted (or checked), in list order,
// with what the conversion did (or would do) to each.
struct FolderReport {
    struct Entry {
        std::string m_name;
        LogAnalysis m_analysis;
    };

    std::vector<Entry> m_entries;

    std::size_t Changed() const {
        std::size_t count = 0;
        for (const Entry& entry : m_entries) {
            count += entry.m_analysis.m_changes ? 1 : 0;
        }
        return count;
    }
};
