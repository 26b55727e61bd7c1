/*
 * Builds small ELF files in memory from a list of notes and writes them to disk. ElfImage has
 * NoteArea encode the notes, derives the file offsets from the size of that area, then emits
 * header, tables and area through one ByteWriter. The offsets are fixed before the first byte is
 * written, so the later padding has to land exactly on them. A descriptor is copied in as raw
 * bytes, so FixedVersion needs the same byte order as the ElfLayout it goes with.
 */
#pragma once

// Test files for the version record: hand-built ELF images carrying notes, for the layouts that the
// build machine's own compiler does not produce (32-bit, big endian, section headers only).

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace version_test {

inline void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed as well, so this one check after the flush
    // covers opening, writing and the buffered rest.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Appends fields in one byte order.
class ByteWriter {
public:
    explicit ByteWriter(bool bigEndian) : m_bigEndian(bigEndian) {}

    void Put(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For 0xFEEF04BD in 4 bytes, big endian shifts by 24, 16, 8, 0 and gives FE EF 04 BD;
            // little endian gives BD 04 EF FE. Higher bytes of the value are dropped, and the
            // count must not exceed 8, the width of the value.
            const int shift = 8 * (m_bigEndian ? bytes - 1 - i : i);
            m_bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    void PutBytes(const std::vector<unsigned char>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void PadTo(std::size_t align) {
        while (m_bytes.size() % align != 0) {
            m_bytes.push_back(0);
        }
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    bool m_bigEndian;
    std::vector<unsigned char> m_bytes;
};

constexpr std::uint32_t kVersionNoteType = 1;
constexpr std::uint32_t kSignature = 0xFEEF04BD;

struct Note {
    std::string owner; // written with a NUL unless ownerWithoutNul
    std::uint32_t type = kVersionNoteType;
    std::vector<unsigned char> descriptor;
    bool ownerWithoutNul = false;
    std::uint32_t claimedDescriptorSize = 0; // 0: the real size
};

struct ElfLayout {
    bool is64 = true;
    bool bigEndian = false;
    bool programHeaders = true;
    bool sectionHeaders = true;
    std::uint64_t areaAlign = 4;
};

// The descriptor that the build writes: signature, layout version, MS, LS.
inline std::vector<unsigned char> FixedVersion(bool bigEndian, std::uint32_t ms, std::uint32_t ls,
                                               std::uint32_t signature = kSignature,
                                               std::uint32_t layout = 0x00010000) {
    ByteWriter w(bigEndian);
    w.Put(signature, 4);
    w.Put(layout, 4);
    w.Put(ms, 4);
    w.Put(ls, 4);
    return w.Bytes();
}

inline std::vector<unsigned char> NoteArea(const ElfLayout& layout,
                                           const std::vector<Note>& notes) {
    // Only an areaAlign of exactly 8 pads to 8 bytes; other values reach the headers as given but
    // pad to 4. Padding counts from the start of the area, which holds in the file because
    // ElfImage puts the area at a multiple of 8.
    const std::size_t align = layout.areaAlign == 8 ? 8 : 4;
    ByteWriter w(layout.bigEndian);
    for (const Note& note : notes) {
        std::vector<unsigned char> name(note.owner.begin(), note.owner.end());
        if (!note.ownerWithoutNul) {
            name.push_back(0);
        }
        // Both sizes leave out the padding, and this one counts the NUL. Owner "abcd" is stored as
        // 5; with a 16-byte descriptor and 4-byte padding the note takes 12 + 8 + 16 = 36 bytes.
        w.Put(name.size(), 4);
        // A claimed size changes this field alone: the real descriptor bytes still follow, so the
        // two can disagree.
        w.Put(note.claimedDescriptorSize != 0 ? note.claimedDescriptorSize : note.descriptor.size(),
              4);
        w.Put(note.type, 4);
        w.PutBytes(name);
        w.PadTo(align);
        w.PutBytes(note.descriptor);
        w.PadTo(align);
    }
    return w.Bytes();
}

// A minimal ELF file: header, one PT_NOTE program header, the note area and
// a section table of a null section and one SHT_NOTE section.
inline std::vector<unsigned char> ElfImage(const ElfLayout& layout,
                                           const std::vector<Note>& notes) {
    const std::vector<unsigned char> area = NoteArea(layout, notes);
    const int word = layout.is64 ? 8 : 4;
    const std::uint64_t headerSize = layout.is64 ? 64 : 52;
    const std::uint64_t phentsize = layout.is64 ? 56 : 32;
    const std::uint64_t shentsize = layout.is64 ? 64 : 40;
    const std::uint64_t phoff = layout.programHeaders ? headerSize : 0;
    // Rounded up to 8: in a 32-bit file 52 + 32 = 84 becomes 88, in a 64-bit one 64 + 56 = 120
    // stays.
    const std::uint64_t areaOffset =
        (headerSize + (layout.programHeaders ? phentsize : 0) + 7) / 8 * 8;
    const std::uint64_t shoff = layout.sectionHeaders ? (areaOffset + area.size() + 7) / 8 * 8 : 0;

    ByteWriter w(layout.bigEndian);
    w.PutBytes({0x7f, 'E', 'L', 'F', static_cast<unsigned char>(layout.is64 ? 2 : 1),
                static_cast<unsigned char>(layout.bigEndian ? 2 : 1), 1});
    w.PadTo(16);
    w.Put(2, 2);                         // e_type: executable
    w.Put(layout.is64 ? 0x3E : 0x03, 2); // e_machine
    w.Put(1, 4);                         // e_version
    w.Put(0, word);                      // e_entry
    w.Put(phoff, word);
    w.Put(shoff, word);
    w.Put(0, 4); // e_flags
    w.Put(headerSize, 2);
    w.Put(phentsize, 2);
    w.Put(layout.programHeaders ? 1 : 0, 2);
    w.Put(shentsize, 2);
    w.Put(layout.sectionHeaders ? 2 : 0, 2);
    w.Put(0, 2); // e_shstrndx
    if (layout.programHeaders) {
        w.Put(4, 4); // PT_NOTE
        // The flags follow the type in a 64-bit entry but come after the sizes in a 32-bit one,
        // hence the two places.
        if (layout.is64) {
            w.Put(4, 4); // p_flags
        }
        w.Put(areaOffset, word);
        w.Put(0, word); // p_vaddr
        w.Put(0, word); // p_paddr
        w.Put(area.size(), word);
        w.Put(area.size(), word);
        if (!layout.is64) {
            w.Put(4, 4);
        }
        w.Put(layout.areaAlign, word);
    }
    // Fills the gap up to areaOffset, such as bytes 84 to 87 in a 32-bit file; without it both
    // tables would point past the first note's start.
    w.PadTo(8);
    w.PutBytes(area);
    if (layout.sectionHeaders) {
        w.PadTo(8);
        for (std::uint64_t i = 0; i < shentsize; ++i) {
            w.Put(0, 1); // the null section
        }
        w.Put(0, 4);    // sh_name
        w.Put(7, 4);    // SHT_NOTE
        w.Put(2, word); // SHF_ALLOC
        w.Put(0, word); // sh_addr
        w.Put(areaOffset, word);
        w.Put(area.size(), word);
        w.Put(0, 4);
        w.Put(0, 4);
        w.Put(layout.areaAlign, word);
        w.Put(0, word);
    }
    return w.Bytes();
}

} // namespace version_test
