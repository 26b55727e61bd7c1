#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// The listed names that the run converts, in list order, with their list
// positions, from the count taken when the run starts: the event pump may
// re-read the caller's list (another folder, for one) while the run goes on,
// so such a list's matching names are copied at the start (packed, a few
// bytes per name). A list that stays unchanged is read in place.
class MatchingNames {
public:
    explicit MatchingNames(const FileNameList& names);

    // Whether no name matches at all.
    bool Empty() const;
    // Moves on to the next matching name; false when none is left.
    bool Next();
    // The current name and its position in the list.
    std::size_t Index() const { return m_index; }
    const std::string& Name() const { return m_name; }

private:
    const FileNameList* m_inPlace = nullptr;
    std::size_t m_count = 0; // of the list in place, or of the copied names
    std::size_t m_next = 0;
    platform::PackedNames m_names;
    std::vector<std::uint32_t> m_indices; // list positions of m_names
    std::size_t m_index = 0;
    std::string m_name;
};

} // namespace conversion
