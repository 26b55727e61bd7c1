#include "conversion/ReadabilityCheck.h"

#include "conversion/Interrupted.h"
#include "conversion/IoError.h"
#include "conversion/LineFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kEndMarker = '\x1A';
// Large reads: the check is not a line channel, and reads the file once more.
constexpr std::size_t kCheckBlock = LineFile::kRunBufferSize;

} // namespace

bool CheckReadable(platform::FileApi& files, platform::FileHandle handle, const std::string& path) {
    std::vector<char> block(kCheckBlock);
    bool afterMarker = false;
    for (;;) {
        ThrowIfInterrupted();
        std::size_t done = 0;
        ThrowIfFailed(files.Read(handle, block.data(), block.size(), done));
        if (done == 0) {
            return afterMarker;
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
}
