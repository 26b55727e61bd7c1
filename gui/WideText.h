#pragma once

// The Windows front end's text conversions between the program's UTF-8 and
// the wide API's UTF-16, which platform/ holds once (platform/WideText.h).

#include "platform/WideText.h"

namespace gui {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

} // namespace gui
