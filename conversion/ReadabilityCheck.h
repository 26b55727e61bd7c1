#pragma once

#include "conversion/TextCheck.h"
#include "conversion/WorkPump.h"
#include "platform/FileChannel.h"
#include "platform/FileFailure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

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

// The block that the check reads into, the caller's to keep across files. A
// file that the check found to fit in one block is held in it whole
// afterwards, so that pass 1 converts those very bytes without reading the
// file a second time.
struct CheckBlock {
    std::vector<char> m_bytes;
    std::size_t m_size = 0; // of the last block that held bytes
    bool m_whole = false;   // the last check read the whole file into this one block

    // The whole file, when the last check read it in one block.
    std::optional<std::string_view> Whole() const {
        return m_whole ? std::optional<std::string_view>(std::string_view(m_bytes.data(), m_size))
                       : std::nullopt;
    }
};

// Reads the whole file open on `handle` (a regular file, from its start) once,
// streaming it, before it is converted, and makes the text test
// (conversion/TextCheck.h) as it goes; it stops at the first sign of a file
// that is not text. Fails with IoError for a refused read and, for a text
// only, (FileFailure) with kDataAfterEndMarker, naming `path`, when any byte
// other than 0x1A follows its first 0x1A. Looks for a request to stop before
// every block, and there lets `pump` (if given) handle pending events when
// they are due. `block` (if given) is read into and tells afterwards whether
// it holds the whole file. `leasedSize` (if given) is the file's size while
// a read lease holds it, so that no other program can write it: the read
// that reaches that size is the last, without one more to find the end.
Readability CheckReadable(platform::FileChannel& files, platform::FileHandle handle,
                          const std::string& path, WorkPump* pump = nullptr,
                          CheckBlock* block = nullptr,
                          std::optional<std::uint64_t> leasedSize = std::nullopt);

} // namespace conversion
