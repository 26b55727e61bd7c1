#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace replacement {

// Why a file is not text that the line model may rewrite: a zipped or
// gzipped log, or a UTF-16 export, whose bytes the conversion would destroy.
struct NotText {
    enum class Reason {
        NulByte,   // a byte 0x00, at m_offset (the first one)
        Utf16Mark, // the file begins with FF FE or FE FF
    };

    Reason m_reason = Reason::NulByte;
    std::uint64_t m_offset = 0;

    bool operator==(const NotText&) const = default;
};

// What the passes of a run saw in one file, and so what converting it does.
// The byte figures are the line ends that the file had other than CR LF, the
// tags repaired, the line end added at the end and the end markers dropped;
// the file's bytes change exactly when one of them is non-zero.
struct FileReport {
    std::uint64_t m_lfLineEnds = 0;   // LF alone: written as CR LF
    std::uint64_t m_crLineEnds = 0;   // CR alone: written as CR LF
    std::uint64_t m_crLfLineEnds = 0; // already CR LF
    std::uint64_t m_repairedTags = 0; // lines that start "QSO;", written "QSO:"
    bool m_lineEndAdded = false;      // the last line had no line end
    bool m_endMarkerDropped = false;  // the text ended at an end marker (0x1A)
    bool m_readOnlyCleared = false;   // the file was read-only and is no longer

    bool BytesChange() const {
        return m_lfLineEnds != 0 || m_crLineEnds != 0 || m_repairedTags != 0 || m_lineEndAdded ||
               m_endMarkerDropped;
    }
    bool Changes() const { return BytesChange() || m_readOnlyCleared; }

    bool operator==(const FileReport&) const = default;
};

// Told by a run, in list order, about each file that it has finished. The
// windows pass none; the command-line tool reports from it.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // The file at list position `index` is converted and on disk (in check
    // mode: was checked, and converting it would do what `report` says).
    virtual void FileDone(std::size_t index, const std::string& name, const FileReport& report) = 0;
    // The file is not text (`reason`) and was left exactly as it was: no
    // byte, attribute or time of it changed (in check mode: would be).
    virtual void FileSkipped(std::size_t index, const std::string& name, const NotText& reason) = 0;
    // Check mode only: converting the file would fail with `failure` (the
    // run's own failure, a FileFailure or an IoError among them) and change
    // nothing of it. The check goes on with the next file.
    virtual void FileWouldFail(std::size_t index, const std::string& name,
                               const std::exception& failure) = 0;
    // The failure that ends the run, which propagates next, is the file's at
    // `index`: it was converted, but its replacement failed while the run was
    // already on a later file (or done), and it keeps every byte.
    virtual void ReplacementFailed(std::size_t index, const std::string& name) = 0;
    // The failure that ends the run, which propagates next, concerns no file
    // that the run is on: another program wrote to a file already in place,
    // and the message names the file and where what it wrote was saved.
    virtual void FailureToldInFull() = 0;
};

} // namespace replacement
