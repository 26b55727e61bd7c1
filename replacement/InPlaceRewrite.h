#pragma once

#include "platform/FileApi.h"
#include "replacement/PendingFile.h"
#include "replacement/RunFolders.h"

#include <cstddef>

namespace replacement {

// Copies the file open on `from`, from where it stands to its end, to the
// file open on `to`, in blocks of 64 KiB; fails with IoError for a refused
// read or write.
void CopyToEnd(platform::FileApi& files, platform::FileHandle from, platform::FileHandle to);

// Puts the converted copy of `pending` in its file's place by rewriting the
// file itself from it, which keeps its inode, its other names, its owner and
// its ACLs. The copy is on disk (the group's flush) and stays there until the
// file rewritten from it is on disk too: a crash meanwhile leaves it complete
// beside the log, under a name that ties it to the log, and a failure says
// where it is. The copy is read through a handle that is checked to be the
// copy written. The file is written under a write lease where it can be had:
// granted only while nobody else has the file open, and broken by anyone's
// open; a break before the truncation leaves the file as it is, one after it
// waits for the end of the rewrite.
void RewriteInPlace(platform::FileApi& files, const RunFolders& folders, PendingFile& pending);

} // namespace replacement
