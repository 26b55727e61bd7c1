#pragma once

#include "conversion/ConvertFolder.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace conversion {

// A file name list over names held in a vector, for tests and benchmarks
// that name the files of a run themselves (the tool and the windows list
// folders into lists of their own).
class VectorNameList : public FileNameList {
public:
    explicit VectorNameList(std::vector<std::string> names) : m_names(std::move(names)) {}

    std::size_t Count() const override { return m_names.size(); }
    std::string Name(std::size_t index) const override { return m_names.at(index); }

private:
    std::vector<std::string> m_names;
};

} // namespace conversion
