#pragma once

#include "conversion/FileFailure.h"
#include "conversion/TextCheck.h"
#include "conversion/WorkPump.h"
#include "platform/FileApi.h"

#include <optional>
#include <string>

// The message of a file that the readability check cannot open.
inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
// The message of a file that holds data after its end marker, which the line
// model would drop.
inline constexpr const char* kDataAfterEndMarker =
    "Data follows the end marker (0x1A) in %s; the file was not changed";

// What the readability check found in a file.
struct Readability {
    std::optional<NotText> m_notText; // set: the file is not text, and is left alone
    bool m_endMarkerDropped = false;  // the text ends at an end marker (0x1A), which
                                      // the conversion drops, not at the file's end
};

// Reads the whole file open on `handle` (a regular file, from its start) once,
// streaming it, before it is converted, and makes the text test
// (conversion/TextCheck.h) as it goes; it stops at the first sign of a file
// that is not text. Fails with IoError for a refused read and, for a text
// only, (FileFailure) with kDataAfterEndMarker, naming `path`, when any byte
// other than 0x1A follows its first 0x1A. Looks for a request to stop before
// every block, and there lets `pump` (if given) handle pending events when
// they are due.
Readability CheckReadable(platform::FileApi& files, platform::FileHandle handle,
                          const std::string& path, WorkPump* pump = nullptr);
