#include "platform/VersionRecord.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The record is an ELF note written by cmake/Version.cmake: owner "Razidediz",
// type 1, a descriptor of four 32-bit words (signature, layout version, file
// version MS, file version LS) in the file's byte order. The descriptor is the
// record. The file is parsed here, with no outside tool, through its program
// headers (PT_NOTE) and, for files without them, its section headers
// (SHT_NOTE); 32-bit and 64-bit files of either byte order are understood.

namespace platform {

namespace {

constexpr char kProcSelfExe[] = "/proc/self/exe";

constexpr unsigned char kNoteOwner[] = "Razidediz"; // compared with its NUL
constexpr std::uint32_t kVersionNoteType = 1;
constexpr std::uint32_t kSignature = 0xFEEF04BD;
constexpr std::uint32_t kLayoutMajor = 1;
constexpr std::uint32_t kFixedVersionSize = 16;

// Note areas are a few hundred bytes; anything this large is not ours and is
// not worth the memory.
constexpr std::uint64_t kMaxNoteArea = 1 << 20;

constexpr std::uint32_t kPtNote = 4;
constexpr std::uint32_t kShtNote = 7;

// A program file open for reading at given offsets. Never blocks on opening:
// a FIFO or device under the name is refused, not waited on.
class ProgramFile {
public:
    explicit ProgramFile(const std::string& path) {
        if (path.empty()) {
            return;
        }
        do {
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (m_fd < 0 && errno == EINTR);
        struct stat status {};
        if (m_fd >= 0 && (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            Close();
            return;
        }
        if (m_fd >= 0) {
            m_size = static_cast<std::uint64_t>(status.st_size);
        }
    }
    ~ProgramFile() { Close(); }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // Reads exactly `count` bytes at `offset`; false when they are not all in
    // the file or the read fails.
    bool ReadAt(std::uint64_t offset, std::uint64_t count, unsigned char* out) const {
        if (offset > m_size || count > m_size - offset) {
            return false;
        }
        while (count > 0) {
            const ssize_t got =
                ::pread(m_fd, out, static_cast<std::size_t>(count), static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            out += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::uint64_t>(got);
        }
        return true;
    }

private:
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd); // read-only: nothing to lose if closing fails
            m_fd = -1;
        }
    }

    int m_fd = -1;
    std::uint64_t m_size = 0;
};

std::uint64_t ReadWord(const unsigned char* p, int bytes, bool bigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int index = bigEndian ? i : bytes - 1 - i;
        value = (value << 8) | p[index];
    }
    return value;
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t align) {
    return (value + align - 1) / align * align;
}

// Where the record's descriptor lies in the file.
struct RecordLocation {
    std::uint64_t offset;
    std::uint32_t size;
};

// The layout of one ELF file: its class and byte order decide every field's
// width and order.
class ElfFile {
public:
    explicit ElfFile(const ProgramFile& file) : m_file(file) {
        unsigned char header[64];
        if (!m_file.ReadAt(0, 52, header) ||
            std::memcmp(header,
                        "\x7f"
                        "ELF",
                        4) != 0 ||
            header[6] != 1) {
            return;
        }
        if (header[4] != 1 && header[4] != 2) {
            return;
        }
        m_is64 = header[4] == 2;
        if (header[5] != 1 && header[5] != 2) {
            return;
        }
        m_bigEndian = header[5] == 2;
        if (m_is64 && !m_file.ReadAt(0, 64, header)) {
            return;
        }
        const unsigned char* h = header;
        m_phoff = m_is64 ? Word(h + 32, 8) : Word(h + 28, 4);
        m_shoff = m_is64 ? Word(h + 40, 8) : Word(h + 32, 4);
        const unsigned char* counts = h + (m_is64 ? 54 : 42);
        m_phentsize = Word(counts, 2);
        m_phnum = Word(counts + 2, 2);
        m_shentsize = Word(counts + 4, 2);
        m_shnum = Word(counts + 6, 2);
        m_valid = true;
    }

    std::optional<RecordLocation> FindRecord() const {
        if (!m_valid) {
            return std::nullopt;
        }
        if (auto found = FindInSegments()) {
            return found;
        }
        return FindInSections();
    }

private:
    std::uint64_t Word(const unsigned char* p, int bytes) const {
        return ReadWord(p, bytes, m_bigEndian);
    }

    std::optional<RecordLocation> FindInSegments() const {
        const std::uint64_t entrySize = m_is64 ? 56 : 32;
        if (m_phoff == 0 || m_phentsize < entrySize) {
            return std::nullopt;
        }
        unsigned char entry[56];
        for (std::uint64_t i = 0; i < m_phnum; ++i) {
            if (!m_file.ReadAt(m_phoff + i * m_phentsize, entrySize, entry)) {
                return std::nullopt;
            }
            if (Word(entry, 4) != kPtNote) {
                continue;
            }
            const std::uint64_t offset = m_is64 ? Word(entry + 8, 8) : Word(entry + 4, 4);
            const std::uint64_t size = m_is64 ? Word(entry + 32, 8) : Word(entry + 16, 4);
            const std::uint64_t align = m_is64 ? Word(entry + 48, 8) : Word(entry + 28, 4);
            if (auto found = FindInNotes(offset, size, align)) {
                return found;
            }
        }
        return std::nullopt;
    }

    std::optional<RecordLocation> FindInSections() const {
        const std::uint64_t entrySize = m_is64 ? 64 : 40;
        if (m_shoff == 0 || m_shentsize < entrySize) {
            return std::nullopt;
        }
        unsigned char entry[64];
        for (std::uint64_t i = 0; i < m_shnum; ++i) {
            if (!m_file.ReadAt(m_shoff + i * m_shentsize, entrySize, entry)) {
                return std::nullopt;
            }
            if (Word(entry + 4, 4) != kShtNote) {
                continue;
            }
            const std::uint64_t offset = m_is64 ? Word(entry + 24, 8) : Word(entry + 16, 4);
            const std::uint64_t size = m_is64 ? Word(entry + 32, 8) : Word(entry + 20, 4);
            const std::uint64_t align = m_is64 ? Word(entry + 48, 8) : Word(entry + 32, 4);
            if (auto found = FindInNotes(offset, size, align)) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Walks the notes of one area; a malformed note ends the walk.
    std::optional<RecordLocation> FindInNotes(std::uint64_t offset, std::uint64_t size,
                                              std::uint64_t areaAlign) const {
        if (size > kMaxNoteArea) {
            return std::nullopt;
        }
        std::vector<unsigned char> area(static_cast<std::size_t>(size));
        if (!m_file.ReadAt(offset, size, area.data())) {
            return std::nullopt;
        }
        // Entries are 4-byte aligned, except in areas aligned to 8 (such as
        // GNU property notes in 64-bit files), whose entries are 8-byte aligned.
        const std::uint64_t align = areaAlign == 8 ? 8 : 4;
        std::uint64_t pos = 0;
        while (size - pos >= 12) {
            const unsigned char* note = area.data() + pos;
            const std::uint64_t nameSize = Word(note, 4);
            const std::uint64_t descSize = Word(note + 4, 4);
            const std::uint64_t type = Word(note + 8, 4);
            // Padding aligns offsets within the area (which starts aligned),
            // not the sizes: with 8-byte entries a 4-byte name needs none.
            const std::uint64_t nameAt = pos + 12;
            const std::uint64_t descAt = AlignUp(nameAt + nameSize, align);
            if (descAt > size || descSize > size - descAt) {
                return std::nullopt;
            }
            if (type == kVersionNoteType && nameSize == sizeof kNoteOwner &&
                std::memcmp(area.data() + nameAt, kNoteOwner, sizeof kNoteOwner) == 0) {
                return RecordLocation{offset + descAt, static_cast<std::uint32_t>(descSize)};
            }
            pos = AlignUp(descAt + descSize, align);
            if (pos >= size) {
                break;
            }
        }
        return std::nullopt;
    }

    const ProgramFile& m_file;
    bool m_valid = false;
    bool m_is64 = false;
    bool m_bigEndian = false;
    std::uint64_t m_phoff = 0;
    std::uint64_t m_shoff = 0;
    std::uint64_t m_phentsize = 0;
    std::uint64_t m_phnum = 0;
    std::uint64_t m_shentsize = 0;
    std::uint64_t m_shnum = 0;
};

} // namespace

std::string ProgramFilePath() {
    // The link's length is not known beforehand: grow the room until the
    // whole target fits, so that no path is ever cut short.
    std::vector<char> room(256);
    constexpr std::size_t kMaxRoom = std::size_t{1} << 24;
    while (room.size() <= kMaxRoom) {
        const ssize_t length = ::readlink(kProcSelfExe, room.data(), room.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < room.size()) {
            return std::string(room.data(), static_cast<std::size_t>(length));
        }
        room.resize(room.size() * 2);
    }
    return {};
}

std::uint32_t VersionRecordSize(const std::string& path) {
    const ProgramFile file(path);
    if (!file.IsOpen()) {
        return 0;
    }
    const auto found = ElfFile(file).FindRecord();
    return found ? found->size : 0;
}

bool ReadVersionRecord(const std::string& path, std::uint32_t size, unsigned char* record) {
    const ProgramFile file(path);
    if (!file.IsOpen()) {
        return false;
    }
    // Located afresh: the file may have been replaced since its size was asked.
    const auto found = ElfFile(file).FindRecord();
    if (!found || found->size != size) {
        return false;
    }
    return file.ReadAt(found->offset, size, record);
}

bool QueryFileVersion(const unsigned char* record, std::uint32_t size, std::uint32_t& fileVersionMS,
                      std::uint32_t& fileVersionLS) {
    if (record == nullptr || size < kFixedVersionSize) {
        return false;
    }
    // The signature tells the byte order the record was written in.
    bool bigEndian = false;
    if (ReadWord(record, 4, false) != kSignature) {
        if (ReadWord(record, 4, true) != kSignature) {
            return false;
        }
        bigEndian = true;
    }
    if (ReadWord(record + 4, 4, bigEndian) >> 16 != kLayoutMajor) {
        return false;
    }
    fileVersionMS = static_cast<std::uint32_t>(ReadWord(record + 8, 4, bigEndian));
    fileVersionLS = static_cast<std::uint32_t>(ReadWord(record + 12, 4, bigEndian));
    return true;
}

} // namespace platform
