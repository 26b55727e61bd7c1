#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <string>
#include <utility>

namespace conversion {

// A file name list over packed names, for callers that list very large
// folders themselves (the command-line tool). It owns its names, and nothing
// changes them.
class PackedNameList : public FileNameList {
public:
    explicit PackedNameList(platform::PackedNames names) : m_names(std::move(names)) {}

    std::size_t Count() const override { return m_names.Size(); }
    std::string Name(std::size_t index) const override { return std::string(m_names.At(index)); }
    bool StaysUnchanged() const override { return true; }

private:
    platform::PackedNames m_names;
};

} // namespace conversion
