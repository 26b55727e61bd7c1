/*
 * Keeps one buffer that serves either reading or writing, depending on m_mode. When reading, the
 * bytes from m_position to m_end are still to be taken; Fill replaces them and plants an end
 * marker once no more come, so the scanning code meets both kinds of end as the same byte. When
 * writing, m_position counts the bytes waiting for Drain. A handle sits in m_owned only if the
 * channel opened it itself.
 */
#include "conversion/LineFile.h"

#include "platform/ErrorStatus.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace conversion {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMarker = '\x1A';
constexpr std::string_view kLineEnd = "\r\n";

// Records are assembled in chunks of this size; the size is invisible in the
// result, which is the whole record.
constexpr std::size_t kRecordChunk = 255;

} // namespace

// The size is at least 1 because Fill plants its marker in the first byte. The buffer starts
// uninitialised, so nothing may read at or beyond m_end.
LineFile::LineFile(platform::FileChannel& files, std::size_t bufferSize)
    : m_files(files), m_size(std::max<std::size_t>(bufferSize, 1)),
      m_buffer(std::make_unique_for_overwrite<char[]>(m_size)) {}

LineFile::~LineFile() {
    ReleaseIfOpen();
}

void LineFile::OpenRead(const std::string& name) {
    ReleaseIfOpen();
    m_name = name;
    platform::FileHandle handle = 0;
    platform::ThrowIfFailed(m_files.OpenRead(name, handle));
    AttachForReading(handle, name);
    m_owned = platform::OwnedFile(m_files, handle);
}

void LineFile::AttachForReading(platform::FileHandle handle, const std::string& name) {
    ReleaseIfOpen();
    m_name = name;
    m_position = 0;
    m_end = 0;
    m_planted = false;
    m_allHeld = false;
    m_handle = handle;
    m_mode = Mode::Reading;
}

void LineFile::AttachHeldBytes(std::string_view bytes, const std::string& name) {
    // Checked before attaching, so a refused call leaves the channel's current file in place.
    if (bytes.size() > m_size) {
        throw platform::IoError(
            platform::kStatusNotOpenForReading); // a caller's fault, found at once
    }
    AttachForReading(platform::FileHandle{0}, name);
    std::memcpy(m_buffer.get(), bytes.data(), bytes.size());
    m_end = bytes.size();
    // Set after AttachForReading, which clears it. The next Fill then ends the text without a
    // read, so handle 0 is not used.
    m_allHeld = true;
}

void LineFile::AttachForWriting(platform::FileHandle handle, const std::string& name) {
    ReleaseIfOpen();
    m_name = name;
    m_position = 0;
    m_handle = handle;
    m_drainAtLineEnd = false;
    m_mode = Mode::Writing;
}

void LineFile::OpenWrite(const std::string& name) {
    ReleaseIfOpen();
    m_name = name;
    m_position = 0;
    platform::FileHandle handle = 0;
    platform::ThrowIfFailed(m_files.OpenWrite(name, handle));
    platform::OwnedFile opened(m_files, handle);
    platform::FileType type = platform::FileType::Unknown;
    const int typeStatus = m_files.GetFileType(handle, type);
    if (typeStatus != 0 || type == platform::FileType::Unknown) {
        // The open itself succeeded; its handle must not outlive the failure.
        // The status of this release would only hide the one reported.
        static_cast<void>(opened.Close());
        platform::ThrowIfFailed(typeStatus != 0 ? typeStatus : platform::kStatusNotOpenForWriting);
    }
    m_owned = std::move(opened);
    m_handle = handle;
    m_drainAtLineEnd = type == platform::FileType::CharDevice;
    m_mode = Mode::Writing;
}

// A channel still open here was abandoned by an earlier failure: its buffered
// bytes are dropped, and its release cannot report anything that matters any
// more (POSIX releases the descriptor whatever close returns).
void LineFile::ReleaseIfOpen() {
    if (m_mode != Mode::Closed) {
        m_mode = Mode::Closed;
        m_position = 0;
        static_cast<void>(m_owned.Close());
    }
}

// An attached handle is its owner's to release: only the channel closes.
void LineFile::Release() {
    // Closed is set first, so when the release fails and throws, the channel no longer counts as
    // open.
    m_mode = Mode::Closed;
    platform::ThrowIfFailed(m_owned.Close());
}

void LineFile::RequireReading() const {
    if (m_mode != Mode::Reading) {
        throw platform::IoError(platform::kStatusNotOpenForReading);
    }
}

void LineFile::RequireWriting() const {
    if (m_mode != Mode::Writing) {
        throw platform::IoError(platform::kStatusNotOpenForWriting);
    }
}

// Returns whether bytes came. Either way the buffer then holds at least one byte, so callers can
// look at m_buffer[m_position] at once.
bool LineFile::Fill() {
    m_position = 0;
    m_end = 0;
    std::size_t done = 0;
    if (!m_allHeld) {
        platform::ThrowIfFailed(m_files.Read(m_handle, m_buffer.get(), m_size, done));
    }
    if (done == 0) {
        m_buffer[0] = kEndMarker;
        m_end = 1;
        m_planted = true;
        return false;
    }
    m_end = done;
    return true;
}

char LineFile::TakeByte() {
    if (m_position >= m_end) {
        Fill();
    }
    const char byte = m_buffer[m_position];
    // The marker is left in place, so further calls return it again and do not read past it.
    if (byte != kEndMarker) {
        ++m_position;
    }
    return byte;
}

std::string LineFile::ReadRecord() {
    std::string record;
    while (!ReadRecordPart(record, kRecordChunk)) {
    }
    return record;
}

bool LineFile::ReadRecordPart(std::string& part, std::size_t maxBytes) {
    RequireReading();
    std::size_t appended = 0;
    while (appended < maxBytes) {
        if (m_position >= m_end) {
            Fill();
        }
        const char* start = m_buffer.get() + m_position;
        std::size_t available = std::min(m_end - m_position, maxBytes - appended);
        if (const void* cr = std::memchr(start, kCr, available)) {
            available = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        }
        std::size_t taken = available;
        // Searched only in the bytes before the CR, so the nearer of the two ends the record: with
        // A, B, 0x1A, C, CR buffered, available is 4 and taken is 2.
        if (const void* marker = std::memchr(start, kEndMarker, available)) {
            taken = static_cast<std::size_t>(static_cast<const char*>(marker) - start);
        }
        part.append(start, taken);
        m_position += taken;
        appended += taken;
        // When the buffer is used up, the next byte is unknown, so the loop fills again if
        // maxBytes still allows it.
        if (m_position < m_end &&
            (m_buffer[m_position] == kCr || m_buffer[m_position] == kEndMarker)) {
            return true;
        }
    }
    return false;
}

LineFile::LineEnd LineFile::SkipLineEnd() {
    RequireReading();
    for (;;) {
        const char byte = TakeByte();
        if (byte == kEndMarker) {
            return LineEnd::None;
        }
        if (byte == kCr) {
            break;
        }
    }
    const char next = TakeByte();
    // After a lone CR this byte belongs to the next record and is put back. A marker was not
    // consumed, so stepping back for it would be one byte too far.
    if (next != kLf && next != kEndMarker) {
        --m_position;
    }
    return next == kLf ? LineEnd::CrLf : LineEnd::Cr;
}

bool LineFile::AtEnd() {
    RequireReading();
    if (m_position < m_end) {
        return m_buffer[m_position] == kEndMarker;
    }
    if (TakeByte() == kEndMarker) {
        return true;
    }
    --m_position;
    return false;
}

bool LineFile::DataAfterEndMarker() {
    // A planted marker stands at the physical end, so nothing can follow it.
    if (!AtEnd() || m_planted) {
        return false;
    }
    bool found = false;
    // Whatever this finds, the channel ends at a planted marker afterwards.
    while (!found) {
        const char* start = m_buffer.get() + m_position;
        const std::size_t count = m_end - m_position;
        found = std::any_of(start, start + count, [](char byte) { return byte != kEndMarker; });
        if (!found && !Fill()) {
            return false;
        }
    }
    m_position = 0;
    m_buffer[0] = kEndMarker;
    m_end = 1;
    m_planted = true;
    return true;
}

void LineFile::WriteText(std::string_view text) {
    RequireWriting();
    // Equality also drains, so there is room for at least one byte on every entry. With a size of
    // 128 and 120 bytes waiting, a text of 20 fills the last 8, drains 128 and leaves 12 buffered.
    while (text.size() >= m_size - m_position) {
        const std::size_t room = m_size - m_position;
        std::memcpy(m_buffer.get() + m_position, text.data(), room);
        m_position = m_size;
        text.remove_prefix(room);
        Drain();
    }
    std::memcpy(m_buffer.get() + m_position, text.data(), text.size());
    m_position += text.size();
}

void LineFile::WriteLineEnd() {
    WriteText(kLineEnd);
    if (m_drainAtLineEnd) {
        Drain();
    }
}

void LineFile::Drain() {
    if (m_position > 0) {
        const std::size_t count = m_position;
        // Reset before the write, so the bytes of a failed write are not sent again by a later
        // Drain, such as the one in Close.
        m_position = 0;
        platform::ThrowIfFailed(m_files.Write(m_handle, m_buffer.get(), count));
    }
}

void LineFile::Close() {
    if (m_mode == Mode::Closed) {
        throw platform::IoError(platform::kStatusNotOpen);
    }
    if (m_mode == Mode::Writing) {
        // If this throws, the channel stays in Writing mode and keeps its file until it is closed
        // again or released.
        Drain();
    }
    Release();
}

} // namespace conversion
