#include "gui/RunAccount.h"

namespace gui {

// The run sets the position of each file it converts before it touches it.
void RunAccount::SetPosition(int position) {
    m_current = m_names.Name(static_cast<std::size_t>(position));
    m_bar.SetPosition(position);
}

} // namespace gui
