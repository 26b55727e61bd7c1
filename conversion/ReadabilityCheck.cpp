#include "conversion/ReadabilityCheck.h"

#include "conversion/IoError.h"
#include "platform/ErrorStatus.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kEndMarker = '\x1A';
// Large reads: the check is not a line channel, and reads the file once more.
constexpr std::size_t kCheckBlock = 64 * 1024;

// Releases the check's handle on every way out; the normal way reports the
// release's outcome.
class CheckHandle {
public:
    CheckHandle(platform::FileApi& files, platform::FileHandle handle)
        : m_files(files), m_handle(handle) {}
    ~CheckHandle() {
        if (m_open) {
            m_files.Close(m_handle); // a failure is already on its way out
        }
    }
    CheckHandle(const CheckHandle&) = delete;
    CheckHandle& operator=(const CheckHandle&) = delete;

    platform::FileHandle Get() const { return m_handle; }
    int Close() {
        m_open = false;
        return m_files.Close(m_handle);
    }

private:
    platform::FileApi& m_files;
    platform::FileHandle m_handle;
    bool m_open = true;
};

// The refusals that mean "this file cannot be opened" (missing, in a missing
// folder, not readable by this user); any other refusal (a name the system
// rejects, an I/O error) is reported with its own status.
bool MeansCannotOpen(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound ||
           status == platform::kStatusAccessDenied;
}

} // namespace

void CheckReadable(platform::FileApi& files, const std::string& path) {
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
    CheckHandle handle(files, raw);
    // The name may have been replaced between the check and the open.
    platform::FileStatus opened;
    if (const int status = files.StatusOf(handle.Get(), opened)) {
        throw IoError(status);
    }
    if (opened.kind != platform::FileKind::Regular) {
        throw cannotOpen();
    }

    std::vector<char> block(kCheckBlock);
    bool afterMarker = false;
    for (;;) {
        std::size_t done = 0;
        if (const int status = files.Read(handle.Get(), block.data(), block.size(), done)) {
            throw IoError(status);
        }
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
    if (const int status = handle.Close()) {
        throw IoError(status);
    }
}
