#include "cli/ProgressBar.h"

#include "display/ShellQuote.h"

#include <algorithm>

namespace cli {

namespace {

constexpr int kDefaultColumns = 80;
constexpr std::size_t kBarCells = 20;
// Carriage return and "erase to the end of the line".
constexpr const char* kEraseLine = "\r\x1b[K";

} // namespace

ProgressBar::ProgressBar(std::ostream& terminal, bool enabled, int columns)
    : m_terminal(terminal), m_enabled(enabled), m_columns(columns > 0 ? columns : kDefaultColumns) {
}

void ProgressBar::Show(std::size_t index, std::size_t count, const std::string& name) {
    if (!m_enabled) {
        return;
    }
    const std::size_t done = count == 0 ? 0 : kBarCells * index / count;
    // Appended piece by piece: GCC 12 misreports chains of operator+ at -O3.
    std::string line(1, '[');
    line.append(done, '#').append(kBarCells - done, '.').append("] ");
    line.append(std::to_string(index + 1)).append(1, '/').append(std::to_string(count));
    line.append(1, ' ').append(display::ShellQuoted(name));
    // A line that wraps could not be redrawn in place.
    const std::size_t room = static_cast<std::size_t>(std::max(m_columns - 1, 1));
    if (line.size() > room) {
        line.resize(room);
    }
    m_terminal << kEraseLine << line << std::flush;
    m_shown = true;
}

void ProgressBar::Clear() {
    if (m_shown) {
        m_terminal << kEraseLine << std::flush;
        m_shown = false;
    }
}

} // namespace cli
