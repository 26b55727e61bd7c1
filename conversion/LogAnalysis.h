#pragma once

#include <cstdint>
#include <string>

// What converting one file would do to it, found without changing anything.
struct LogAnalysis {
    std::uint64_t m_lfLineEnds = 0;    // LF alone: written as CR LF
    std::uint64_t m_crLineEnds = 0;    // CR alone: written as CR LF
    std::uint64_t m_crLfLineEnds = 0;  // already CR LF
    std::uint64_t m_repairedLines = 0; // lines that start "QSO;", written "QSO:"
    bool m_endMarkerDropped = false;   // the text ends at an end marker (0x1A)
    bool m_lineEndAdded = false;       // the last line gets a CR LF it did not have
    bool m_changes = false;            // the converted bytes differ from the file's
};

// Reads the file at `path` by the line model of the conversion run and tells
// what the run would write, comparing that with the file's bytes as it goes.
// Holds at most a bounded part of the file at any time; reads it three times
// (the run's readability check, the line channel, the comparison). Opens the file for
// reading only: no attribute, byte or timestamp of it changes, no file is
// created.
//
// Fails as the run would on this file where reading alone can tell: a name
// that is not a readable regular file, and a file with data after an end
// marker, give the run's failures; a refused read gives IoError.
LogAnalysis AnalyseLogFile(const std::string& path);
