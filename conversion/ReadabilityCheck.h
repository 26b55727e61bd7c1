#pragma once

#include "conversion/FileFailure.h"
#include "platform/FileApi.h"

#include <string>

// The message of a file that the readability check cannot open.
inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
// The message of a file that holds data after its end marker, which the line
// model would drop.
inline constexpr const char* kDataAfterEndMarker =
    "Data follows the end marker (0x1A) in %s; the file was not changed";

// Reads the whole file at `path` once, streaming it, before it is converted.
// Fails (FileFailure) with kCannotOpenFile when it is missing, may not be read or is not a
// regular file (a folder, FIFO, socket or device is never opened, so nothing
// can block), with kDataAfterEndMarker when any byte other than 0x1A follows
// its first 0x1A, and with IoError for any other refusal (a name too long for
// the system, a read error). Returns whether the text ends at an end marker
// (which the conversion drops) rather than at the file's physical end.
bool CheckReadable(platform::FileApi& files, const std::string& path);
