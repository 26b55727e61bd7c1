#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace conversion {

// The buffered text file channel and its line model:
// - a record ends before a CR (0x0D), which is not part of it;
// - an LF (0x0A) is an ordinary byte of a record;
// - the end marker 0x1A, and the physical end of the file, end the text;
//   nothing after an end marker is ever delivered;
// - a line end is CR LF or a lone CR; every line end written is CR LF.
// Bytes are passed through unchanged otherwise (0x00 included).
//
// The channel reads and writes through a buffer of 128 bytes unless its
// constructor is given another size: one Read call per fill, one Write call
// per drain, nothing per byte or per line. The size changes only where fills
// and drains fall, never the bytes read or written; the run's channels on its
// own handles use kRunBufferSize, since no other program sees those calls.
// Every failing operation throws IoError at once: the system's status for a
// refused call, kStatusNotOpen for Close of a closed channel,
// kStatusNotOpenForReading for a reading operation on a channel not open for
// reading, kStatusNotOpenForWriting for a writing operation on a channel not
// open for writing (and for OpenWrite of a file whose type the system cannot
// tell) (platform/ErrorStatus.h).
//
// Reading a file read-only, a record at a time without holding it whole:
//
//     LineFile file;                  // closed; takes the backend in use
//     file.OpenRead(path);
//     do {
//         std::string part;
//         bool ended;
//         do {
//             part.clear();
//             ended = file.ReadRecordPart(part, 65536);
//             // ... look at `part`, the next piece of the record
//         } while (!ended);
//         LineEnd end = file.SkipLineEnd(); // CrLf, Cr or None (end of text)
//     } while (!file.AtEnd());
//     bool tail = file.DataAfterEndMarker(); // optional, reads past the marker
//     file.Close();
//
// This delivers at least one (possibly empty) record, as the conversion reads.
// ReadRecord() returns a whole record instead, for short records and tests.
//
// A channel that a failure left open is released by the next OpenRead or
// OpenWrite on it, or by its destructor; what was still buffered for writing
// is then dropped, never written.
class LineFile {
public:
    static constexpr std::size_t kBufferSize = 128;
    // The buffer of the channels that the run, its check mode and the
    // validation of a log open on regular files.
    static constexpr std::size_t kRunBufferSize = 64 * 1024;

    enum class Mode { Closed, Reading, Writing };
    // The line end that SkipLineEnd consumed.
    enum class LineEnd { None, CrLf, Cr };

    explicit LineFile(platform::FileChannel& files = platform::Files(),
                      std::size_t bufferSize = kBufferSize);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Stores the name and opens the existing file for reading.
    void OpenRead(const std::string& name);
    // Stores the name and creates the file, or truncates an existing one.
    void OpenWrite(const std::string& name);

    // Reads or writes through `handle`, which stays its caller's: Close ends
    // the channel's use of it (writing out what is buffered) and releases
    // nothing. Reading starts, and writing goes on, at the handle's current
    // file position. For a file that the caller keeps open across passes.
    void AttachForReading(platform::FileHandle handle, const std::string& name);
    void AttachForWriting(platform::FileHandle handle, const std::string& name);
    // Reads `bytes`, the whole of a file that the caller has already read
    // (no more than the buffer holds), as if from the file: no call reaches
    // the system, not even the one that would find the file's end. More bytes
    // than that are refused with kStatusNotOpenForReading.
    void AttachHeldBytes(std::string_view bytes, const std::string& name);

    // The bytes up to, not including, the next CR or end marker.
    std::string ReadRecord();
    // Appends to `part` at most `maxBytes` (> 0) further bytes of the current
    // record. Returns true when the record has ended (its CR or the end marker
    // is next, unconsumed); false when `maxBytes` bytes were appended and the
    // record may go on.
    bool ReadRecordPart(std::string& part, std::size_t maxBytes);
    // Consumes the rest of the line and its line end.
    LineEnd SkipLineEnd();
    // True when the next byte is the end marker or the data is exhausted.
    // Consumes nothing, but may read ahead.
    bool AtEnd();
    // After AtEnd() is true: whether the file holds any byte other than 0x1A
    // after its first end marker. Reads the rest of the file; afterwards the
    // channel stays at its end.
    bool DataAfterEndMarker();

    // Appends the bytes as they are.
    void WriteText(std::string_view text);
    // Appends CR LF; a character device receives its buffer at once.
    void WriteLineEnd();

    // Writes out what is buffered and releases the file.
    void Close();

    Mode GetMode() const { return m_mode; }
    const std::string& Name() const { return m_name; }

private:
    void ReleaseIfOpen();
    void Release();
    void RequireReading() const;
    void RequireWriting() const;
    bool Fill();
    char TakeByte();
    void Drain();

    platform::FileChannel& m_files;
    platform::OwnedFile m_owned; // open while the channel holds a file it opened
    platform::FileHandle m_handle = 0;
    Mode m_mode = Mode::Closed;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    bool m_drainAtLineEnd = false;
    bool m_planted = false; // the end marker in the buffer was planted, not read
    bool m_allHeld = false; // the buffer holds the rest of the file: no fill reads
    std::string m_name;
    std::size_t m_size; // of the buffer, > 0
    std::unique_ptr<char[]> m_buffer;
};

} // namespace conversion
