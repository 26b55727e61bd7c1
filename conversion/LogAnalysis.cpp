#include "conversion/LogAnalysis.h"

#include "conversion/IoError.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "platform/FileApi.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kRecordTag = "QSO;";
constexpr char kRepairedTagEnd = ':';
constexpr std::string_view kLineEnd = "\r\n";
// Records are taken in parts of this size, so a file without any CR (one
// record of 200 MB) is never held whole.
constexpr std::size_t kRecordPartSize = 64 * 1024;
constexpr std::size_t kCompareBlockSize = 64 * 1024;

// The file's own bytes, read on a second handle and compared with what the
// run would write, block by block.
class OriginalBytes {
public:
    explicit OriginalBytes(const std::string& path)
        : m_files(platform::Files()), m_buffer(kCompareBlockSize) {
        if (const int status = m_files.OpenRead(path, m_handle); status != 0) {
            throw IoError(status);
        }
        m_open = true;
    }

    ~OriginalBytes() {
        if (m_open) {
            // Only reached when a failure is already on its way up; a read-only
            // handle has nothing left to lose.
            m_files.Close(m_handle);
        }
    }

    OriginalBytes(const OriginalBytes&) = delete;
    OriginalBytes& operator=(const OriginalBytes&) = delete;

    // The next bytes the run would write: matched against the file's next
    // bytes until the first difference.
    void Expect(std::string_view bytes) {
        while (!m_differs && !bytes.empty()) {
            if (m_position == m_end && !Fill()) {
                m_differs = true;
                return;
            }
            const std::size_t count = std::min(bytes.size(), m_end - m_position);
            const char* held = m_buffer.data() + m_position;
            const auto mismatch = std::mismatch(bytes.begin(), bytes.begin() + count, held);
            const auto matched = static_cast<std::size_t>(mismatch.first - bytes.begin());
            Consume(matched);
            if (matched < count) {
                m_differs = true;
                return;
            }
            bytes.remove_prefix(count);
        }
    }

    // The run writes nothing more: a longer file differs.
    void ExpectEnd() {
        if (!m_differs && (m_position < m_end || Fill())) {
            m_differs = true;
        }
    }

    // Whether the file holds a byte at `offset`, which must not lie before
    // what was matched so far.
    bool HasByteAt(std::uint64_t offset) {
        while (m_consumed + (m_end - m_position) <= offset) {
            Consume(m_end - m_position);
            if (!Fill()) {
                return false;
            }
        }
        return true;
    }

    bool Differs() const { return m_differs; }

    void Close() {
        m_open = false;
        if (const int status = m_files.Close(m_handle); status != 0) {
            throw IoError(status);
        }
    }

private:
    void Consume(std::size_t count) {
        m_position += count;
        m_consumed += count;
    }

    bool Fill() {
        std::size_t done = 0;
        if (const int status = m_files.Read(m_handle, m_buffer.data(), m_buffer.size(), done);
            status != 0) {
            throw IoError(status);
        }
        m_position = 0;
        m_end = done;
        return done > 0;
    }

    platform::FileApi& m_files;
    platform::FileHandle m_handle = 0;
    bool m_open = false;
    std::vector<char> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    std::uint64_t m_consumed = 0; // bytes before m_position
    bool m_differs = false;
};

// What the two passes of the run write for the records the channel delivers:
// pass 1 splits every record at its LFs into lines ended by CR LF, pass 2
// repairs each line's record tag. Fed in parts, so a line's first bytes may
// arrive in several calls.
class ConvertedText {
public:
    ConvertedText(LogAnalysis& analysis, OriginalBytes& original)
        : m_analysis(analysis), m_original(original) {}

    void Write(std::string_view recordPart) {
        while (!recordPart.empty()) {
            const std::size_t lf = recordPart.find('\n');
            WriteLineBytes(recordPart.substr(0, lf));
            if (lf == std::string_view::npos) {
                return;
            }
            ++m_analysis.m_lfLineEnds;
            EndLine();
            recordPart.remove_prefix(lf + 1);
        }
    }

    void EndRecord() { EndLine(); }

private:
    void WriteLineBytes(std::string_view bytes) {
        // Only the first four bytes of a line can take part in the repair.
        while (m_lineLength < kRecordTag.size() && !bytes.empty()) {
            const char byte = bytes.front();
            const bool tagSoFar = m_tagSoFar && byte == kRecordTag[m_lineLength];
            ++m_lineLength;
            if (tagSoFar && m_lineLength == kRecordTag.size()) {
                ++m_analysis.m_repairedLines;
                m_original.Expect(std::string_view(&kRepairedTagEnd, 1));
            } else {
                m_original.Expect(bytes.substr(0, 1));
            }
            m_tagSoFar = tagSoFar;
            bytes.remove_prefix(1);
        }
        m_original.Expect(bytes);
    }

    void EndLine() {
        m_original.Expect(kLineEnd);
        m_lineLength = 0;
        m_tagSoFar = true;
    }

    LogAnalysis& m_analysis;
    OriginalBytes& m_original;
    std::size_t m_lineLength = 0; // counted up to the tag's length
    bool m_tagSoFar = true;       // the line's bytes so far begin the tag
};

} // namespace

LogAnalysis AnalyseLogFile(const std::string& path) {
    // The run's own check first: its failures (not a regular file, not
    // readable, data after an end marker) are the ones the run would give.
    CheckReadable(platform::Files(), path);

    LogAnalysis analysis;
    LineFile file;
    file.OpenRead(path);
    OriginalBytes original(path);
    ConvertedText converted(analysis, original);

    // The bytes of the text that the channel has consumed: where its end lies.
    std::uint64_t textLength = 0;
    LineFile::LineEnd lineEnd = LineFile::LineEnd::None;
    std::string part;
    do {
        bool ended = false;
        do {
            part.clear();
            ended = file.ReadRecordPart(part, kRecordPartSize);
            converted.Write(part);
            textLength += part.size();
        } while (!ended);
        converted.EndRecord();
        lineEnd = file.SkipLineEnd();
        if (lineEnd == LineFile::LineEnd::CrLf) {
            ++analysis.m_crLfLineEnds;
            textLength += 2;
        } else if (lineEnd == LineFile::LineEnd::Cr) {
            ++analysis.m_crLineEnds;
            textLength += 1;
        }
    } while (!file.AtEnd());

    // The last record ended at the end of the text, not at a line end: its
    // CR LF is new.
    analysis.m_lineEndAdded = lineEnd == LineFile::LineEnd::None;
    original.ExpectEnd();
    // The text ends either at the physical end or at an end marker.
    analysis.m_endMarkerDropped = original.HasByteAt(textLength);
    analysis.m_changes = original.Differs();
    original.Close();
    file.Close();
    return analysis;
}
