#pragma once

#include "platform/FileApi.h"
#include "replacement/FileIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace replacement {

// The message of a file that another program opened for writing while it was
// converted (its read lease broke).
inline constexpr const char* kOpenedForWriting =
    "%s was opened for writing by another program during the conversion and was left as it is";

// The message of a file without a lease whose writers could not be looked
// for.
inline constexpr const char* kWritersUnseen =
    "%s was left as it is: no lease can be had on it, and the programs of this machine that "
    "hold it open could not be looked at";

// Which files the other processes of this machine hold open for writing, for
// the files converted without a lease: a logger that keeps its log open
// between QSOs writes nothing while the run converts it, and would append its
// next QSO to the file replaced. A look reads a text per open descriptor of
// the machine, so one look serves many files: it is taken when the first
// file without a lease needs it and taken anew (Renew) right before each
// group's replacements, which finds a writer that came in between, and once
// more after them, for the files replaced (a writer that opened one right
// before its exchange).
class WriterLook {
public:
    explicit WriterLook(platform::FileApi& files) : m_files(files) {}

    // Takes a new look; its refusal, or 0.
    int Renew();
    // Whether another process of this machine held the file of `identity`
    // open for writing at the last look (taken now if none was, or if it was
    // refused) and still does; the look's refusal, or 0.
    int Held(const platform::FileStatus& identity, bool& held);
    // Fails with `message` (a pattern with the path) where Held says so, and
    // with kWritersUnseen where it cannot tell.
    void RefuseHeld(const ResolvedFile& file, const char* message);

private:
    platform::FileApi& m_files;
    platform::OpenWriters m_found;
    bool m_taken = false;
    int m_refusal = 0;
};

// Takes a read lease on the resolved file's read handle, for the whole of its
// conversion, so that another program's open for writing (a logger's) is
// noticed. Fails with "Cannot open file %s" when the file is open for
// writing elsewhere: by the lease's refusal, or where no lease can be had by
// `writers`. Returns false where no lease can be had, and the file is
// converted without one.
bool TakeReadLease(platform::FileApi& files, platform::FileHandle reading, const ResolvedFile& file,
                   WriterLook& writers);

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

} // namespace replacement
