#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/FileReport.h"

#include <cstddef>
#include <optional>
#include <string>

namespace replacement {

// A file whose conversion is finished but not yet in place: its replacement
// (none when its bytes are already right) waits for the group's flush.
struct PendingFile {
    std::size_t m_index = 0;
    std::string m_name{};
    FileReport m_report{};
    ResolvedFile m_file{};
    std::string m_replacement{};     // the converted copy; empty: nothing to replace
    platform::OwnedFile m_copy{};    // the copy, held open for the group's flush (an
                                     // unnamed one up to its naming)
    bool m_unnamed = false;          // the copy has no name yet: it takes m_replacement
                                     // right before its replacement
    platform::OwnedFile m_reading{}; // holds the read lease, if any, up to the rename
    bool m_leased = false;
    std::size_t m_copyFolder = 0; // where the copy lies: the file's folder unless that
                                  // may not be written
    bool m_inPlace = false;       // a rename would lose something: rewrite in place
    std::optional<NotText> m_notText = std::nullopt; // set: skipped, left as it was
    platform::FileStatus m_read{};       // the read handle's status when the reading began
    platform::FileStatus m_copyStatus{}; // the converted copy's, as written
    bool m_replacedHeld = false;         // after an exchange: the replaced file, held open
                                         // up to the group's end
    std::string m_replaced{};            // its name there, where it had no lease: kept up
                                         // to the group's end; empty: deleted at once
};

} // namespace replacement
