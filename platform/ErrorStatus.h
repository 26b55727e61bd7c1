#pragma once

#include <string>

namespace platform {

// Status codes of refused file operations, as the conversion engine's IoError
// reports them: the classic table of run-time I/O errors, 2..5 and 100..106.
// Every other operating-system error gets a code of its own that never lands
// on one of these rows.
inline constexpr int kStatusFileNotFound = 2;
inline constexpr int kStatusPathNotFound = 3;
inline constexpr int kStatusTooManyOpenFiles = 4;
inline constexpr int kStatusAccessDenied = 5;
inline constexpr int kStatusReadBeyondEnd = 100;
inline constexpr int kStatusDiskFull = 101;
// The ones that the engine raises itself, not the system: a channel's misuse
// (LineFile). No file call of any system returns them.
inline constexpr int kStatusNotOpen = 103; // Close of a closed channel
inline constexpr int kStatusNotOpenForReading = 104;
inline constexpr int kStatusNotOpenForWriting = 105;
inline constexpr int kStatusInvalidNumericInput = 106;

// Whether `status` is a row of the classic table, whose text says all: no
// system description goes with it.
inline constexpr bool IsClassicStatus(int status) {
    return (status >= kStatusFileNotFound && status <= kStatusAccessDenied) ||
           (status >= kStatusReadBeyondEnd && status <= kStatusInvalidNumericInput);
}

// Maps an operating-system error number (errno on POSIX, GetLastError on
// Windows) to a status.
// Never returns 0.
int StatusFromSystemError(int systemError);

// The status of the system's last refusal on this thread (errno on POSIX,
// GetLastError on Windows): to be taken right after the refused call.
int LastSystemStatus();

// The operating system's description of the error behind a status that the
// mapping gives no row of its own ("File name too long"), for messages that
// would otherwise show a bare number; empty for every other status.
std::string StatusDescription(int status);

// Whether `status` is the refusal to create a file whose name exists.
bool IsFileExistsStatus(int status);

// The refusal of a call on a name in a folder because the name is a symbolic
// link, which those calls never follow: the status that the backends refuse
// with (ELOOP on POSIX, ERROR_CANT_RESOLVE_FILENAME on Windows), and whether
// `status` is it.
int LinkNotFollowedStatus();
inline bool IsLinkNotFollowedStatus(int status) {
    return status == LinkNotFollowedStatus();
}

// The status of a read or write that the device itself failed (EIO on POSIX,
// ERROR_IO_DEVICE on Windows): neither a refusal of access nor a full disk.
int DeviceErrorStatus();

// Whether `status` says that the name can name nothing on this system: longer
// than the system allows (on Windows also: holding a character that no name
// may hold, such as a quote), so that nothing of that name exists.
bool IsImpossibleNameStatus(int status);

// Whether `status` says that the file is in use by another program in a way
// that excludes the call (on POSIX: EAGAIN, as a lease refused).
bool IsInUseStatus(int status);

// Whether `status`, the refusal of an open for writing, says that another
// program holds a lease of its own on the file. On Linux the open has then
// asked that program to give it up, and until it has, no lease can be had of
// the file; a Windows handle that shares no writing is no lease.
bool IsLeasedElsewhereStatus(int status);

// Whether `status` says that the file system (or the system) has no such
// call or cannot hold what it sets: an owner, permission bits or an access
// control list on a FAT stick, an exchange of two names.
bool IsUnsupportedStatus(int status);

} // namespace platform
