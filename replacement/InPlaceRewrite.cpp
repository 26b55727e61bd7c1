#include "replacement/InPlaceRewrite.h"

#include "platform/FileFailure.h"
#include "platform/IoError.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/ReadLease.h"
#include "replacement/ScratchNames.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace replacement {

namespace {

// Copies in blocks of this size when a file is rewritten in place (and when a
// replaced file is saved).
constexpr std::size_t kCopyBlock = 64 * 1024;

// The first part of the message of a file that another program wrote while
// it was rewritten in place without a lease: its writes are in the file,
// among the converted lines; the rest of the message names the copy.
constexpr const char* kWrittenDuringRewrite =
    "%s was written by another program while it was rewritten in place: what it wrote is in "
    "the file, among the converted lines";

// The in-place rewrite of a file under its write lease: from the last look
// at the lease before the truncation to the file's end, a break waits (the
// rewrite is never cut short, so the file holds all of its old bytes or all
// of its new ones when the program that broke the lease goes on), and the
// lease is given up right after.
class DeferredBreak {
public:
    DeferredBreak(platform::FileApi& files, platform::FileHandle handle, bool leased)
        : m_files(files), m_handle(handle), m_leased(leased) {}
    ~DeferredBreak() { End(); }
    DeferredBreak(const DeferredBreak&) = delete;
    DeferredBreak& operator=(const DeferredBreak&) = delete;

    // Gives the lease up: whatever waits for it goes on.
    void End() {
        if (m_leased) {
            m_leased = false;
            m_files.DeferLeaseBreak(0);
            static_cast<void>(m_files.ReleaseLease(m_handle)); // nothing to lose now
        }
    }

    // Whether the lease is still held; from here on its break waits.
    bool Held() {
        if (!m_leased) {
            return true;
        }
        m_files.DeferLeaseBreak(m_handle);
        bool held = false;
        platform::ThrowIfFailed(m_files.WriteLeaseHeld(m_handle, held));
        return held;
    }

private:
    platform::FileApi& m_files;
    platform::FileHandle m_handle;
    bool m_leased;
};

void VerifyWrittenSize(platform::FileApi& files, platform::FileHandle handle,
                       const ResolvedFile& file, std::uint64_t size) {
    platform::FileStatus now;
    platform::ThrowIfFailed(files.StatusOf(handle, now));
    if (now.size != size) {
        throw platform::FileFailure(kWrittenDuringRewrite, file.m_path);
    }
}

} // namespace

void CopyToEnd(platform::FileApi& files, platform::FileHandle from, platform::FileHandle to) {
    std::vector<char> block(kCopyBlock);
    for (;;) {
        std::size_t done = 0;
        platform::ThrowIfFailed(files.Read(from, block.data(), block.size(), done));
        if (done == 0) {
            break;
        }
        platform::ThrowIfFailed(files.Write(to, block.data(), done));
    }
}

void RewriteInPlace(platform::FileApi& files, const RunFolders& folders, PendingFile& pending) {
    const ResolvedFile& file = pending.m_file;
    const platform::FileHandle copyFolder = folders.Handle(pending.m_copyFolder);
    const std::string tied = RewriteCopyName(file.m_identity);
    RefuseUnfinishedRewrite(files, folders, pending.m_copyFolder, file);
    platform::ThrowIfFailed(files.RenameAt(copyFolder, pending.m_replacement, tied));
    pending.m_replacement = tied;
    platform::FileHandle handle = 0;
    platform::ThrowIfFailed(files.OpenReadAt(copyFolder, tied, handle));
    platform::OwnedFile copy(files, handle);
    platform::FileStatus copyNow;
    platform::ThrowIfFailed(files.StatusOf(copy.Handle(), copyNow));
    if (copyNow.kind != platform::FileKind::Regular || !SameFile(copyNow, pending.m_copyStatus) ||
        copyNow.size != pending.m_copyStatus.size) {
        throw platform::FileFailure(kChangedDuringConversion, file.m_path);
    }
    // This process's own open for writing would break its read lease.
    if (pending.m_leased) {
        platform::ThrowIfFailed(files.ReleaseLease(pending.m_reading.Handle()));
    }
    platform::OwnedFile writing;
    try {
        writing = OpenVerified(files, folders, file, Access::WriteTest);
    } catch (const platform::IoError& refusal) {
        FailWriteTest(refusal.Status(), file.m_path);
    }
    static_cast<void>(pending.m_reading.Close());
    bool leased = false;
    if (const int status =
            RetriedWhileInUse([&] { return files.TakeWriteLease(writing.Handle(), leased); })) {
        FailWriteTest(status, file.m_path); // another program has the file open
    }
    VerifyUnchanged(files, writing.Handle(), file, pending.m_read);
    DeferredBreak deferred(files, writing.Handle(), leased);
    if (!deferred.Held()) {
        throw platform::FileFailure(kOpenedForWriting, file.m_path);
    }
    // Without a lease another program may write meanwhile: its writes
    // land between the blocks and none is written over.
    platform::ThrowIfFailed(files.AppendOnly(writing.Handle()));
    try {
        platform::ThrowIfFailed(files.Truncate(writing.Handle(), 0));
        CopyToEnd(files, copy.Handle(), writing.Handle());
        platform::ThrowIfFailed(files.SyncToDisk(writing.Handle()));
        // A writer without a lease that wrote meanwhile left more.
        VerifyWrittenSize(files, writing.Handle(), file, pending.m_copyStatus.size);
    } catch (const platform::FileFailure& failure) {
        // The copy is the whole converted text: it stays.
        const std::string copyPath = folders.Prefix(pending.m_copyFolder) + tied;
        pending.m_replacement.clear();
        throw std::runtime_error(std::string(failure.what()) + "; its converted copy is " +
                                 copyPath);
    } catch (const std::exception& failure) {
        const std::string copyPath = folders.Prefix(pending.m_copyFolder) + tied;
        pending.m_replacement.clear();
        throw std::runtime_error(std::string(failure.what()) + "; " + file.m_path +
                                 " may be cut short: its converted copy is " + copyPath);
    }
    deferred.End();
    platform::ThrowIfFailed(writing.Close());
    static_cast<void>(copy.Close());
    files.DeleteAt(copyFolder, tied); // as a scratch file's
}

} // namespace replacement
