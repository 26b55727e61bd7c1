#include "gui/RunAccount.h"

namespace gui {

// The run sets the position of each file it converts before it touches it.
void RunAccount::SetPosition(int position) {
    m_currentIndex = static_cast<std::size_t>(position);
    m_current = m_names.Name(m_currentIndex);
    m_currentRefused = false;
    m_bar.SetPosition(position);
}

// The validation reads each file while the run is on it.
void RunAccount::Found(std::uint64_t line, cabrillo::Severity kind, const std::string& message) {
    if (kind != cabrillo::Severity::Error || !m_current) {
        return;
    }
    if (!m_currentRefused) {
        m_currentRefused = true;
        ++m_refusedLogs;
    }
    ++m_errors;
    if (m_firstErrors.size() < display::kFindingsShown) {
        m_firstErrors.push_back({*m_current, line, message});
    }
}

} // namespace gui
