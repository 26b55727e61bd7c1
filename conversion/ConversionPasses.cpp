#include "conversion/ConversionPasses.h"

#include "conversion/Interrupted.h"

#include <algorithm>

namespace conversion {

namespace {

constexpr std::string_view kRecordTag = "QSO;";
constexpr char kRepairedTagEnd = ':';
constexpr char kLf = '\n';
constexpr std::size_t kLineEndBytes = 2; // CR LF
// Lines between two looks for a request to stop; each part of a long line
// looks once too. Frequent enough to stop within a moment on any file.
constexpr unsigned kLinesPerInterruptionCheck = 256;

// Called once per line and once per part of a line.
class InterruptionCheck {
public:
    explicit InterruptionCheck(WorkPump* pump) : m_pump(pump) {}

    void Line() {
        if (++m_lines == kLinesPerInterruptionCheck) {
            m_lines = 0;
            Now();
        }
    }
    void Now() {
        ThrowIfInterrupted();
        if (m_pump != nullptr) {
            m_pump->PumpIfDue();
        }
    }

private:
    WorkPump* m_pump;
    unsigned m_lines = 0;
};

} // namespace

bool StartsWithRecordTag(std::string_view line) {
    // substr stops at the line's end, so an empty line or one such as "QS" compares unequal and
    // nothing is read past it.
    return line.substr(0, kRecordTag.size()) == kRecordTag;
}

void RepairRecordTag(std::string& lineStart) {
    if (StartsWithRecordTag(lineStart)) {
        // One byte replaces one byte, so the text keeps its length; the run compares the copy's
        // size with the size counted in pass 1.
        lineStart[kRecordTag.size() - 1] = kRepairedTagEnd;
    }
}

void ConvertedLines::CountText(std::string_view bytes) {
    m_bytes += bytes.size();
    if (m_startLength < sizeof(m_start)) {
        const std::size_t count = std::min(sizeof(m_start) - m_startLength, bytes.size());
        std::copy_n(bytes.data(), count, m_start + m_startLength);
        m_startLength += count;
        if (m_startLength < sizeof(m_start)) {
            return; // the tag may still come in the next piece
        }
        WriteStart();
        bytes.remove_prefix(count);
    }
    if (m_converted != nullptr) {
        m_converted->WriteText(bytes);
    }
}

void ConvertedLines::WriteStart() {
    m_startWritten = true;
    if (m_converted != nullptr) {
        std::string start(m_start, m_startLength);
        RepairRecordTag(start);
        m_converted->WriteText(start);
    }
}

void ConvertedLines::CountEnd() {
    if (StartsWithRecordTag(std::string_view(m_start, m_startLength))) {
        ++m_report.m_repairedTags;
    }
    if (!m_startWritten) {
        WriteStart(); // a line shorter than the tag
    }
    m_startLength = 0;
    m_startWritten = false;
    m_bytes += kLineEndBytes;
    if (m_converted != nullptr) {
        m_converted->WriteLineEnd();
    }
}

void ConvertedLines::Text(std::string_view bytes) {
    CountText(bytes);
    m_begun = true;
    if (m_sink != nullptr) {
        m_sink->Text(bytes);
    }
}

void ConvertedLines::EndLine() {
    CountEnd();
    m_begun = false;
    if (m_sink != nullptr) {
        m_sink->EndLine();
    }
}

void ConvertedLines::Line(std::string_view bytes) {
    // The sink has already heard the start of this line, so the rest must not reach it as Line,
    // which stands for a whole line.
    if (m_begun) {
        Text(bytes);
        EndLine();
        return;
    }
    CountText(bytes);
    CountEnd();
    if (m_sink != nullptr) {
        m_sink->Line(bytes);
    }
}

void SplitLines(LineFile& file, ConvertedLines& lines, FileReport& report, std::string& part,
                WorkPump* pump, bool untilChange) {
    LineFile::LineEnd end = LineFile::LineEnd::None;
    InterruptionCheck interruption(pump);
    if (untilChange && report.BytesChange()) {
        return; // an end marker, which the conversion drops
    }
    do {
        bool ended;
        std::string_view rest;
        do {
            interruption.Line();
            part.clear();
            ended = file.ReadRecordPart(part, kPartSize);
            rest = part;
            for (std::size_t lf; (lf = rest.find(kLf)) != std::string_view::npos;) {
                lines.Line(rest.substr(0, lf));
                ++report.m_lfLineEnds;
                if (untilChange) {
                    return;
                }
                rest.remove_prefix(lf + 1);
            }
            if (!ended) {
                lines.Text(rest);
            }
        } while (!ended);
        end = file.SkipLineEnd();
        if (end == LineFile::LineEnd::CrLf) {
            ++report.m_crLfLineEnds;
        } else if (end == LineFile::LineEnd::Cr) {
            ++report.m_crLineEnds;
        }
        // The record's last piece, still in `part`, and its end.
        lines.Line(rest);
        if (untilChange && report.BytesChange()) {
            return;
        }
    } while (!file.AtEnd());
    // The last record ended at the end of the text: its CR LF is new.
    report.m_lineEndAdded = end == LineFile::LineEnd::None;
}

} // namespace conversion
