#pragma once

// The collation behind NameCollation.h, one implementation per system.

#include <memory>
#include <string_view>

namespace platform {

// Orders names alphabetically, case ignored, by the user's locale; names that
// collate equal are ordered by their bytes. Decodes the two names of each
// comparison on its own, so that sorting holds no second copy of the names.
class NameLess {
public:
    NameLess();
    ~NameLess();
    NameLess(const NameLess&) = delete;
    NameLess& operator=(const NameLess&) = delete;

    bool operator()(std::string_view a, std::string_view b) const;

private:
    struct Collation;
    std::unique_ptr<Collation> m_collation;
};

} // namespace platform
