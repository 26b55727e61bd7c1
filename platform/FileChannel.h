#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The calls of a file channel: open a file to read or to write, tell its
// kind, read, write and release it. The line model and the passes need these
// alone; FileApi (platform/FileApi.h) holds the rest, and its rules for every
// call (statuses, retries, no blocking at open time) hold here too.
// An open file of the system: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;

// What GetFileType reports for an open file, by the classic channel kinds.
enum class FileType {
    Unknown,    // the system could not say; a writing channel refuses it
    Disk,       // regular files (and folders, block devices)
    CharDevice, // terminals, /dev/null, serial lines: drained at each line end
    Pipe,       // FIFOs and sockets
};

class FileChannel {
public:
    virtual ~FileChannel() = default;

    // Opens an existing file for reading. Others may still read it. On
    // Windows the share mode refuses them writing while it is open, and a
    // file that another program holds open for writing is refused (32,
    // sharing violation); POSIX has no mandatory share modes, so there others
    // may write it all the same. The opens for writing below share the same
    // way. The handle does not block: a regular file reads as usual, while a
    // read of a FIFO, socket or terminal that has no data fails instead of
    // waiting.
    virtual int OpenRead(const std::string& path, FileHandle& handle) = 0;
    // Creates the file, or truncates an existing one, for writing. Reads and
    // writes block as usual, on devices too.
    virtual int OpenWrite(const std::string& path, FileHandle& handle) = 0;
    virtual int GetFileType(FileHandle handle, FileType& type) = 0;
    // Reads up to `size` bytes; `done` = 0 means the end of the data.
    virtual int Read(FileHandle handle, void* buffer, std::size_t size, std::size_t& done) = 0;
    // Writes all `size` bytes or fails.
    virtual int Write(FileHandle handle, const void* data, std::size_t size) = 0;
    // Releases the handle. The handle is released even when a status is
    // returned (a failed close does not keep the descriptor).
    virtual int Close(FileHandle handle) = 0;
};

} // namespace platform
