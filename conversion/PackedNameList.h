#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <string>
#include <utility>

// A file name list over names packed into one buffer, for callers that list
// very large folders themselves (the command-line tool).
class PackedNameList : public FileNameList {
public:
    explicit PackedNameList(platform::PackedNames names) : m_names(std::move(names)) {}

    std::size_t Count() const override { return m_names.Size(); }
    std::string Name(std::size_t index) const override { return std::string(m_names.At(index)); }

private:
    platform::PackedNames m_names;
};
