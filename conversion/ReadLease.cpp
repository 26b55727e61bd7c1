#include "conversion/ReadLease.h"

#include "conversion/FileFailure.h"
#include "conversion/IoError.h"
#include "conversion/ReadabilityCheck.h"
#include "platform/ErrorStatus.h"

#include <chrono>
#include <thread>

namespace conversion {

namespace {

// A lease is refused (EAGAIN) while anyone holds the file open for writing,
// but also for a moment while another program's handle is being closed or
// another lease is being given up: a refusal that lasts this long is a
// writer's.
constexpr int kInUseRetries = 10;
constexpr auto kInUseWait = std::chrono::milliseconds(5);

} // namespace

int RetriedWhileInUse(const std::function<int()>& take) {
    int status = take();
    for (int retry = 0; retry < kInUseRetries && platform::IsInUseStatus(status); ++retry) {
        std::this_thread::sleep_for(kInUseWait);
        status = take();
    }
    return status;
}

bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading,
                   const ResolvedFile& file) {
    bool taken = false;
    if (const int status = RetriedWhileInUse([&] { return files.TakeReadLease(reading, taken); })) {
        if (platform::IsInUseStatus(status)) {
            throw FileFailure(kCannotOpenFile, file.m_path);
        }
        throw IoError(status);
    }
    return taken;
}

void VerifyLeaseHeld(platform::FileApi& files, platform::FileHandle reading,
                     const ResolvedFile& file) {
    bool held = false;
    ThrowIfFailed(files.ReadLeaseHeld(reading, held));
    if (!held) {
        throw FileFailure(kOpenedForWriting, file.m_path);
    }
}

std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files,
                                                platform::FileHandle handle,
                                                const platform::FileStatus& status,
                                                bool windowsAttributes) {
    std::uint16_t attributes = 0;
    if (files.GetAttributesOf(handle, status, attributes, windowsAttributes) == 0 &&
        (attributes & platform::kAttributeReadOnly) != 0) {
        return attributes;
    }
    return std::nullopt;
}

} // namespace conversion
