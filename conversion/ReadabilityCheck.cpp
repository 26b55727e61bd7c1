#include "conversion/ReadabilityCheck.h"

#include "conversion/Interrupted.h"
#include "conversion/LineFile.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace conversion {

namespace {

constexpr char kEndMarker = '\x1A';
// Large reads: the check is not a line channel, and reads the file once more.
constexpr std::size_t kCheckBlock = LineFile::kRunBufferSize;

} // namespace

Readability CheckReadable(platform::FileChannel& files, platform::FileHandle handle,
                          const std::string& path, WorkPump* pump, CheckBlock* given,
                          std::optional<std::uint64_t> leasedSize) {
    CheckBlock own;
    CheckBlock& checked = given != nullptr ? *given : own;
    checked.m_whole = false;
    checked.m_size = 0;
    checked.m_bytes.resize(kCheckBlock);
    std::vector<char>& block = checked.m_bytes;
    std::size_t blocks = 0; // that held bytes
    TextCheck text;
    Readability found;
    bool dataAfterMarker = false; // refused once the whole file proves to be text
    std::uint64_t total = 0;
    for (bool first = true;; first = false) {
        if (leasedSize && total == *leasedSize && !first) {
            break; // the end, as the lease keeps it
        }
        ThrowIfInterrupted();
        // The run pumps right after the check; inside it, from its second
        // block on.
        if (pump != nullptr && !first) {
            pump->PumpIfDue();
        }
        std::size_t done = 0;
        platform::ThrowIfFailed(files.Read(handle, block.data(), block.size(), done));
        if (done == 0) {
            break;
        }
        ++blocks;
        total += done;
        checked.m_size = done;
        if (!text.Feed(std::string_view(block.data(), done))) {
            found.m_notText = text.Finding();
            return found;
        }
        if (dataAfterMarker) {
            continue;
        }
        const char* begin = block.data();
        const char* end = begin + done;
        if (!found.m_endMarkerDropped) {
            const void* marker = std::memchr(begin, kEndMarker, done);
            if (marker == nullptr) {
                continue;
            }
            found.m_endMarkerDropped = true;
            begin = static_cast<const char*>(marker);
        }
        dataAfterMarker = std::any_of(begin, end, [](char byte) { return byte != kEndMarker; });
    }
    if (dataAfterMarker) {
        throw platform::FileFailure(kDataAfterEndMarker, path);
    }
    checked.m_whole = blocks <= 1;
    return found;
}

} // namespace conversion
