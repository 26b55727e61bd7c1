#pragma once

#include "conversion/FileReport.h"
#include "conversion/LineFile.h"
#include "conversion/WorkPump.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace conversion {

// The two passes of the conversion and the rules they apply, written once for
// the run, its check mode and the benchmarks.
//
// Pass 1 reads a file by the channel's line model and cuts every record also
// at each LF; pass 2 repairs the record tag of each line and ends it with
// CR LF. Both are made in one stream (SplitLines into ConvertedLines): the
// lines that pass 1 cuts are repaired and written as they come, so the
// converted text is written once and never read back. Records are handled in
// parts of kPartSize, so a file without any CR is one record that is never
// held whole. The stream raises Interrupted (conversion/Interrupted.h) every
// few hundred lines and every part once a request to stop has come, and there
// lets `pump` (if given) handle pending events when they are due.
inline constexpr std::size_t kPartSize = 64 * 1024;

// Whether a line (or its first bytes, at least four of them when it has that
// many) starts with the record tag "QSO;", compared exactly.
bool StartsWithRecordTag(std::string_view line);
// Makes the tag's ";" a ":" when `lineStart` starts with the record tag.
void RepairRecordTag(std::string& lineStart);

// Hears the lines of the converted text as pass 1 cuts them, each as its
// bytes (in one or more pieces, before the tag repair) and then its end: the
// validation of logs reads a file this way, as the conversion will leave it.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Text(std::string_view bytes) = 0;
    virtual void EndLine() = 0;
    // A whole line in one piece, as most lines come: Text, then EndLine.
    virtual void Line(std::string_view bytes) {
        Text(bytes);
        EndLine();
    }
};

// Hears the lines of one file after another as pass 1 of a run or a check
// cuts them (the converted file's lines): the validation of logs
// (cabrillo/LogValidator.h) is one.
class LineReader : public LineSink {
public:
    // Before the first line of a file.
    virtual void StartFile() = 0;
    // After the file's last line.
    virtual void EndFile() = 0;
};

// The lines that pass 1 cuts from a file: counts those whose tag pass 2
// repairs and the bytes of the converted text, and writes them, repaired and
// with CR LF ends, to `converted` unless it is null (only counted). This is
// where the bytes of a converted file are made. `sink`, when given, hears
// every line too, before its repair.
class ConvertedLines {
public:
    ConvertedLines(LineFile* converted, FileReport& report, LineSink* sink = nullptr)
        : m_converted(converted), m_report(report), m_sink(sink) {}

    void Text(std::string_view bytes);
    void EndLine();
    // Text, then EndLine.
    void Line(std::string_view bytes);

    // The size of the converted text so far, in bytes.
    std::uint64_t Bytes() const { return m_bytes; }

private:
    void CountText(std::string_view bytes);
    void CountEnd();
    // Writes the line's first bytes, held until the tag could be told.
    void WriteStart();

    LineFile* m_converted;
    FileReport& m_report;
    LineSink* m_sink;
    bool m_begun = false; // the line in hand has had text
    std::uint64_t m_bytes = 0;
    char m_start[4] = {}; // the line's first bytes, as far as the tag goes
    std::size_t m_startLength = 0;
    bool m_startWritten = false;
};

// Pass 1: reads `file` (open for reading) to its end, cutting its records at
// every LF, into `lines` (and so through pass 2, where they are written).
// Counts into `report` the line ends that the file had and whether its last
// line lacked one. `part` is the caller's buffer. With `untilChange`, stops
// as soon as `report` shows that the bytes change (its figures are then
// those of the lines so far): all that a run must know before it writes.
void SplitLines(LineFile& file, ConvertedLines& lines, FileReport& report, std::string& part,
                WorkPump* pump = nullptr, bool untilChange = false);

} // namespace conversion
