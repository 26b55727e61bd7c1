#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace cli {

// A one-line progress bar redrawn in place on a terminal: the file being
// handled and its place in the folder's list. Draws nothing when disabled.
class ProgressBar {
public:
    ProgressBar(std::ostream& terminal, bool enabled, int columns);

    // Shows file `name` at list index `index` of `count` names.
    void Show(std::size_t index, std::size_t count, const std::string& name);

    // Removes the bar, so that the next output starts on a clean line.
    void Clear();

private:
    std::ostream& m_terminal;
    bool m_enabled;
    int m_columns;
    bool m_shown = false;
};

} // namespace cli
