#pragma once

#include "conversion/FileIdentity.h"
#include "platform/FileApi.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace conversion {

// The message of a file that another program opened for writing while it was
// converted (its read lease broke).
inline constexpr const char* kOpenedForWriting =
    "%s was opened for writing by another program during the conversion and was left as it is";

// Takes a read lease on the resolved file's read handle, for the whole of its
// conversion, so that another program's open for writing (a logger's) is
// noticed. Fails with "Cannot open file %s" when the file is open for
// writing elsewhere; returns false where no lease can be had, and the file is
// converted without one.
bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading,
                   const ResolvedFile& file);

// Calls `take` (a lease's taking) until it is refused for a reason other than
// the file's being in use, or that refusal has lasted a while; its status.
int RetriedWhileInUse(const std::function<int()>& take);

// Right before the replacement: fails with kOpenedForWriting when the lease
// taken on `reading` has been broken.
void VerifyLeaseHeld(platform::FileApi& files, platform::FileHandle reading,
                     const ResolvedFile& file);

// Whether the file open on `handle`, of the status `status` (the handle's,
// as the run took it), has the read-only attribute; its attributes then.
// `windowsAttributes`: RunFolders::MayHoldWindowsAttributes.
// None when it has not or they cannot be queried.
std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files,
                                                platform::FileHandle handle,
                                                const platform::FileStatus& status,
                                                bool windowsAttributes);

} // namespace conversion
