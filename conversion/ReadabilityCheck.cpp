#include "conversion/ReadabilityCheck.h"

#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "platform/ErrorStatus.h"
#include "platform/OwnedFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kEndMarker = '\x1A';
// Large reads: the check is not a line channel, and reads the file once more.
constexpr std::size_t kCheckBlock = 64 * 1024;

// The refusals that mean "this file cannot be opened" (missing, in a missing
// folder, not readable by this user); any other refusal (a name the system
// rejects, an I/O error) is reported with its own status.
bool MeansCannotOpen(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound ||
           status == platform::kStatusAccessDenied;
}

} // namespace

bool CheckReadable(platform::FileApi& files, const std::string& path) {
    const auto cannotOpen = [&path] { return FileFailure(kCannotOpenFile, path); };
    const auto fail = [&](int status) {
        if (MeansCannotOpen(status)) {
            throw cannotOpen();
        }
        throw IoError(status);
    };
    // Checked before the open, so that no device or FIFO is ever opened.
    platform::FileStatus named;
    if (const int status = files.Status(path, true, named)) {
        fail(status);
    }
    if (named.kind != platform::FileKind::Regular) {
        throw cannotOpen();
    }
    platform::FileHandle raw = 0;
    if (const int status = files.OpenRead(path, raw)) {
        fail(status);
    }
    platform::OwnedFile handle(files, raw);
    // The name may have been replaced between the check and the open.
    platform::FileStatus opened;
    ThrowIfFailed(files.StatusOf(handle.Handle(), opened));
    if (opened.kind != platform::FileKind::Regular) {
        throw cannotOpen();
    }

    std::vector<char> block(kCheckBlock);
    bool afterMarker = false;
    for (;;) {
        ThrowIfInterrupted();
        std::size_t done = 0;
        ThrowIfFailed(files.Read(handle.Handle(), block.data(), block.size(), done));
        if (done == 0) {
            break;
        }
        const char* begin = block.data();
        const char* end = begin + done;
        if (!afterMarker) {
            const void* marker = std::memchr(begin, kEndMarker, done);
            if (marker == nullptr) {
                continue;
            }
            afterMarker = true;
            begin = static_cast<const char*>(marker);
        }
        if (std::any_of(begin, end, [](char byte) { return byte != kEndMarker; })) {
            throw FileFailure(kDataAfterEndMarker, path);
        }
    }
    ThrowIfFailed(handle.Close());
    return afterMarker;
}
