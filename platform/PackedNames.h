#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// File names held back to back in blocks, for folders of very many files: a
// name costs its bytes, one terminating zero byte and its four-byte place in
// the order (a vector of strings costs some 32 bytes more per name, and twice
// that while it grows). Filled blocks never move, so the list never holds a
// second copy of its names, neither while it grows nor while it is sorted;
// and the spare room of a growing vector costs no memory until it is used, so
// nothing is shrunk (which would copy the starts).
// File names hold no zero byte; up to 4 GiB of names.
class PackedNames {
public:
    std::size_t Size() const { return m_starts.size(); }
    std::string_view At(std::size_t at) const { return NameAt(m_starts[at]); }

    void Add(std::string_view name) {
        const std::size_t need = name.size() + 1;
        if (m_blocks.empty() || kBlockSize - m_used < need) {
            // A name longer than a block has a block of its own.
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(need, kBlockSize)));
            m_used = 0;
        }
        char* place = m_blocks.back().get() + m_used;
        std::memcpy(place, name.data(), name.size());
        place[name.size()] = '\0';
        m_starts.push_back(static_cast<std::uint32_t>((m_blocks.size() - 1) * kBlockSize + m_used));
        m_used = std::min(m_used + need, kBlockSize);
    }

    // Puts the names in the order that `less` (of two names) gives, without
    // moving their bytes.
    template <typename Less> void SortBy(Less less) {
        std::sort(m_starts.begin(), m_starts.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return less(NameAt(a), NameAt(b)); });
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    std::string_view NameAt(std::uint32_t start) const {
        return std::string_view(m_blocks[start / kBlockSize].get() + start % kBlockSize);
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;             // bytes taken in the last block
    std::vector<std::uint32_t> m_starts; // where each name starts, in the list's order
};

} // namespace platform
