#pragma once

#include "platform/FileApi.h"

namespace platform {

// FileApi::LookAtWriters and HeldForWriting on Linux, through /proc.
int LookAtWritersInProc(OpenWriters& found);
int HeldForWritingInProc(const OpenWriters& found, const FileStatus& identity, bool& held);

} // namespace platform
