#pragma once

#include "platform/FileApi.h"

namespace platform {

// FileApi::LookAtWriters and HeldForWriting on Linux, through /proc. The
// look leaves the descriptors in the order of their inode numbers, which the
// question relies on.
int LookAtWritersInProc(OpenWriters& found);
int HeldForWritingInProc(const OpenWriters& found, const FileStatus& identity, bool& held);

} // namespace platform
