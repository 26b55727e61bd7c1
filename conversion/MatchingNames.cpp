/*
 * Filters either up front into copies or lazily during the walk; m_inPlace records which, staying
 * null when the constructor copies.
 */
#include "conversion/MatchingNames.h"

#include "conversion/NameFilter.h"

namespace conversion {

MatchingNames::MatchingNames(const FileNameList& names) {
    const std::size_t count = names.Count();
    if (names.StaysUnchanged()) {
        m_inPlace = &names;
        m_count = count;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names.Name(i);
        if (MatchesNameFilters(name)) {
            m_names.Add(name);
            // Grows in step with m_names: for a.txt, b.log, entry 0 holds b.log's list position 1.
            m_indices.push_back(static_cast<std::uint32_t>(i));
        }
    }
    m_indices.shrink_to_fit();
    m_count = m_indices.size();
}

bool MatchingNames::Empty() const {
    if (m_inPlace == nullptr) {
        return m_count == 0;
    }
    // Scans from 0 rather than m_next, so the answer covers the whole list and the walk keeps its
    // place.
    for (std::size_t at = 0; at < m_count; ++at) {
        if (MatchesNameFilters(m_inPlace->Name(at))) {
            return false;
        }
    }
    return true;
}

bool MatchingNames::Next() {
    if (m_inPlace == nullptr) {
        if (m_next == m_count) {
            return false;
        }
        m_index = m_indices[m_next];
        m_name = m_names.At(m_next);
        ++m_next;
        return true;
    }
    while (m_next < m_count) {
        m_name = m_inPlace->Name(m_next);
        // Rejected names move m_next on too, so no later call tests them again.
        m_index = m_next++;
        if (MatchesNameFilters(m_name)) {
            return true;
        }
    }
    return false;
}

} // namespace conversion
