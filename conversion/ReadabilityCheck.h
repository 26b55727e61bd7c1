#pragma once

#include "conversion/FileFailure.h"
#include "conversion/WorkPump.h"
#include "platform/FileApi.h"

#include <string>

// The message of a file that the readability check cannot open.
inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
// The message of a file that holds data after its end marker, which the line
// model would drop.
inline constexpr const char* kDataAfterEndMarker =
    "Data follows the end marker (0x1A) in %s; the file was not changed";

// Reads the whole file open on `handle` (a regular file, from its start) once,
// streaming it, before it is converted. Fails (FileFailure) with
// kDataAfterEndMarker, naming `path`, when any byte other than 0x1A follows
// its first 0x1A, and with IoError for a refused read. Returns whether the
// text ends at an end marker (which the conversion drops) rather than at the
// file's physical end. Looks for a request to stop before every block, and
// there lets `pump` (if given) handle pending events when they are due.
bool CheckReadable(platform::FileApi& files, platform::FileHandle handle, const std::string& path,
                   WorkPump* pump = nullptr);
