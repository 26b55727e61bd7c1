#include "platform/VersionRecord.h"

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <optional>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

// The record is an ELF note written by cmake/Version.cmake: owner "Razidediz",
// type 1, a descriptor of four 32-bit words (signature, layout version, file
// version MS, file version LS) in the file's byte order. The descriptor is the
// record. The file is parsed here, with no outside tool, through its program
// headers (PT_NOTE) and, for files without them, its section headers
// (SHT_NOTE); 32-bit and 64-bit files of either byte order are understood.

namespace platform {

namespace {

constexpr const char* kProcSelfExe = "/proc/self/exe";

constexpr unsigned char kNoteOwner[] = "Razidediz"; // compared with its NUL
constexpr std::uint32_t kVersionNoteType = 1;
constexpr std::uint32_t kSignature = 0xFEEF04BD;
constexpr std::uint32_t kLayoutMajor = 1;
constexpr std::uint32_t kFixedVersionSize = 16;

// Note areas are a few hundred bytes; anything this large is not ours and is
// not worth the memory.
constexpr std::uint64_t kMaxNoteArea = 1 << 20;

// A program file open for reading at given offsets. Never blocks on opening:
// a FIFO or device under the name is refused, not waited on. Opened through
// the system's backend, not Files(): a backend that a test installs to fail
// the conversion engine's calls has no business with the version record.
class ProgramFile {
public:
    explicit ProgramFile(const std::string& path) {
        FileApi& files = SystemFiles();
        FileHandle handle = 0;
        if (path.empty() || files.OpenRead(path, handle) != 0) {
            return;
        }
        OwnedFile file(files, handle);
        struct stat status {};
        if (::fstat(Descriptor(file), &status) != 0 || !S_ISREG(status.st_mode)) {
            return; // read-only: nothing to lose if closing fails
        }
        m_size = static_cast<std::uint64_t>(status.st_size);
        m_file = std::move(file);
    }

    bool IsOpen() const { return m_file.IsOpen(); }

    // Reads exactly `count` bytes at `offset`; false when they are not all in
    // the file or the read fails.
    bool ReadAt(std::uint64_t offset, std::uint64_t count, void* out) const {
        if (offset > m_size || count > m_size - offset) {
            return false;
        }
        auto* bytes = static_cast<unsigned char*>(out);
        while (count > 0) {
            const ssize_t got = ::pread(Descriptor(m_file), bytes, static_cast<std::size_t>(count),
                                        static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::uint64_t>(got);
        }
        return true;
    }

    // Reads one ELF structure as it lies in the file.
    template <class Struct> bool ReadAt(std::uint64_t offset, Struct& out) const {
        static_assert(std::is_trivially_copyable_v<Struct>);
        return ReadAt(offset, sizeof out, &out);
    }

private:
    static int Descriptor(const OwnedFile& file) { return static_cast<int>(file.Handle()); }

    OwnedFile m_file;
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

template <class Unsigned> Unsigned ByteSwapped(Unsigned value) {
    static_assert(std::is_unsigned_v<Unsigned>);
    Unsigned result = 0;
    for (std::size_t i = 0; i < sizeof value; ++i) {
        result = static_cast<Unsigned>((result << 8) | (value & 0xFF));
        value = static_cast<Unsigned>(value >> 8);
    }
    return result;
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t align) {
    return (value + align - 1) / align * align;
}

// Where the record's descriptor lies in the file.
struct RecordLocation {
    std::uint64_t offset;
    std::uint32_t size;
};

// The structures of one ELF class.
struct Elf32Layout {
    using Header = Elf32_Ehdr;
    using Segment = Elf32_Phdr;
    using Section = Elf32_Shdr;
    using Note = Elf32_Nhdr;
};
struct Elf64Layout {
    using Header = Elf64_Ehdr;
    using Segment = Elf64_Phdr;
    using Section = Elf64_Shdr;
    using Note = Elf64_Nhdr;
};

// The notes of one ELF file of the class `Layout`, whose fields are in the
// host's byte order unless `swap`.
template <class Layout> class ElfFile {
public:
    ElfFile(const ProgramFile& file, bool swap) : m_file(file), m_swap(swap) {}

    std::optional<RecordLocation> FindRecord() const {
        typename Layout::Header header;
        if (!m_file.ReadAt(0, header)) {
            return std::nullopt;
        }
        if (auto found = FindInSegments(header)) {
            return found;
        }
        return FindInSections(header);
    }

private:
    template <class Unsigned> std::uint64_t Field(Unsigned value) const {
        return m_swap ? ByteSwapped(value) : value;
    }

    std::optional<RecordLocation> FindInSegments(const typename Layout::Header& header) const {
        const std::uint64_t table = Field(header.e_phoff);
        const std::uint64_t entrySize = Field(header.e_phentsize);
        if (table == 0 || entrySize < sizeof(typename Layout::Segment)) {
            return std::nullopt;
        }
        for (std::uint64_t i = 0; i < Field(header.e_phnum); ++i) {
            typename Layout::Segment segment;
            if (!m_file.ReadAt(table + i * entrySize, segment)) {
                return std::nullopt;
            }
            if (Field(segment.p_type) != PT_NOTE) {
                continue;
            }
            if (auto found = FindInNotes(Field(segment.p_offset), Field(segment.p_filesz),
                                         Field(segment.p_align))) {
                return found;
            }
        }
        return std::nullopt;
    }

    std::optional<RecordLocation> FindInSections(const typename Layout::Header& header) const {
        const std::uint64_t table = Field(header.e_shoff);
        const std::uint64_t entrySize = Field(header.e_shentsize);
        if (table == 0 || entrySize < sizeof(typename Layout::Section)) {
            return std::nullopt;
        }
        for (std::uint64_t i = 0; i < Field(header.e_shnum); ++i) {
            typename Layout::Section section;
            if (!m_file.ReadAt(table + i * entrySize, section)) {
                return std::nullopt;
            }
            if (Field(section.sh_type) != SHT_NOTE) {
                continue;
            }
            if (auto found = FindInNotes(Field(section.sh_offset), Field(section.sh_size),
                                         Field(section.sh_addralign))) {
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
        while (size - pos >= sizeof(typename Layout::Note)) {
            typename Layout::Note note;
            std::memcpy(&note, area.data() + pos, sizeof note);
            const std::uint64_t nameSize = Field(note.n_namesz);
            const std::uint64_t descSize = Field(note.n_descsz);
            // Padding aligns offsets within the area (which starts aligned),
            // not the sizes: with 8-byte entries a 4-byte name needs none.
            const std::uint64_t nameAt = pos + sizeof note;
            const std::uint64_t descAt = AlignUp(nameAt + nameSize, align);
            if (descAt > size || descSize > size - descAt) {
                return std::nullopt;
            }
            if (Field(note.n_type) == kVersionNoteType && nameSize == sizeof kNoteOwner &&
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
    bool m_swap;
};

// The record of an ELF file of either class and byte order, by its identity
// bytes.
std::optional<RecordLocation> FindRecord(const ProgramFile& file) {
    unsigned char identity[EI_NIDENT];
    if (!file.ReadAt(0, identity) || std::memcmp(identity, ELFMAG, SELFMAG) != 0 ||
        identity[EI_VERSION] != EV_CURRENT) {
        return std::nullopt;
    }
    const unsigned char order = identity[EI_DATA];
    if (order != ELFDATA2LSB && order != ELFDATA2MSB) {
        return std::nullopt;
    }
    const bool swap = (order == ELFDATA2MSB) != (std::endian::native == std::endian::big);
    switch (identity[EI_CLASS]) {
    case ELFCLASS32:
        return ElfFile<Elf32Layout>(file, swap).FindRecord();
    case ELFCLASS64:
        return ElfFile<Elf64Layout>(file, swap).FindRecord();
    default:
        return std::nullopt;
    }
}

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
    const auto found = FindRecord(file);
    return found ? found->size : 0;
}

bool ReadVersionRecord(const std::string& path, std::uint32_t size, unsigned char* record) {
    const ProgramFile file(path);
    if (!file.IsOpen()) {
        return false;
    }
    // Located afresh: the file may have been replaced since its size was asked.
    const auto found = FindRecord(file);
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
