#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File names held back to back in one buffer, a few bytes each beside their
// own bytes, for folders of very many files (a vector of strings costs some
// 32 bytes more per name, and twice that while it grows).
class PackedNames {
public:
    std::size_t Size() const { return m_ends.size(); }
    std::string_view At(std::size_t at) const {
        const std::size_t begin = at == 0 ? 0 : m_ends[at - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[at] - begin);
    }

    void Add(std::string_view name) {
        m_bytes.append(name);
        m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    }

    // Puts the names in the order given: the name at position k afterwards is
    // the one that was at order[k]. `order` is a permutation of the positions.
    void Reorder(const std::vector<std::uint32_t>& order) {
        PackedNames reordered;
        reordered.m_bytes.reserve(m_bytes.size());
        reordered.m_ends.reserve(m_ends.size());
        for (const std::uint32_t at : order) {
            reordered.Add(At(at));
        }
        *this = std::move(reordered);
    }

    void ShrinkToFit() {
        m_bytes.shrink_to_fit();
        m_ends.shrink_to_fit();
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends; // where each name ends in m_bytes
};

} // namespace platform
