/*
 * Detects other programs that write to a file under conversion, by a read lease where one can be
 * had and otherwise by a look at the open files of other processes. The result of TakeReadLease
 * tells the caller which check applies later: VerifyLeaseHeld or WriterLook::RefuseHeld. A
 * WriterLook reuses its last successful look for many files, so Renew must come first where newer
 * writers matter.
 */
#include "replacement/ReadLease.h"

#include "platform/ErrorStatus.h"
#include "platform/FileFailure.h"
#include "platform/IoError.h"

#include <chrono>
#include <thread>

namespace replacement {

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
    // Ten retries 5 ms apart make at most 11 calls and at least 50 ms of waiting; the last refusal
    // is then returned.
    for (int retry = 0; retry < kInUseRetries && platform::IsInUseStatus(status); ++retry) {
        std::this_thread::sleep_for(kInUseWait);
        status = take();
    }
    return status;
}

int WriterLook::Renew() {
    m_refusal = m_files.LookAtWriters(m_found);
    m_taken = true;
    return m_refusal;
}

int WriterLook::Held(const platform::FileStatus& identity, bool& held) {
    held = false;
    if (!m_taken || m_refusal != 0) {
        Renew(); // a refused look may be granted now
    }
    return m_refusal != 0 ? m_refusal : m_files.HeldForWriting(m_found, identity, held);
}

void WriterLook::RefuseHeld(const ResolvedFile& file, const char* message) {
    bool held = false;
    // The refusal is tested before held, which says nothing when the look failed.
    if (Held(file.m_identity, held) != 0) {
        throw platform::FileFailure(kWritersUnseen, file.m_path);
    }
    if (held) {
        throw platform::FileFailure(message, file.m_path);
    }
}

bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading, const ResolvedFile& file,
                   WriterLook& writers) {
    bool taken = false;
    if (const int status = RetriedWhileInUse([&] { return files.TakeReadLease(reading, taken); })) {
        if (platform::IsInUseStatus(status)) {
            throw platform::FileFailure(kCannotOpenFile, file.m_path);
        }
        throw platform::IoError(status);
    }
    // Status 0 with taken still false means that no lease can be had, not that nobody is writing,
    // so the look decides.
    if (!taken) {
        writers.RefuseHeld(file, kCannotOpenFile);
    }
    return taken;
}

void VerifyLeaseHeld(platform::FileApi& files, platform::FileHandle reading,
                     const ResolvedFile& file) {
    bool held = false;
    // A failed query throws IoError; only a lease known to be broken is blamed on another program.
    platform::ThrowIfFailed(files.ReadLeaseHeld(reading, held));
    if (!held) {
        throw platform::FileFailure(kOpenedForWriting, file.m_path);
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

} // namespace replacement
