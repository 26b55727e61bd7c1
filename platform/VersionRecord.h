#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The version record attached to a program file by the build
// (cmake/Version.cmake), read in the same steps as the version text takes
// them: the program file's path, the record's size, the record, and the two
// file version words from it. None of these report why they fail: a missing
// or unreadable record only means there is no version to show.

// The full path of the running program file, however long; empty when the
// system cannot tell.
std::string ProgramFilePath();

// The size in bytes of the version record of the program file at `path`;
// 0 when the file has none or cannot be read.
std::uint32_t VersionRecordSize(const std::string& path);

// Fills `record` with the version record of `path`, exactly `size` bytes, the
// size that VersionRecordSize gave. Returns false, leaving `record` in an
// unspecified state, when the file cannot be read or its record is no longer
// of that size.
bool ReadVersionRecord(const std::string& path, std::uint32_t size, unsigned char* record);

// Takes the fixed file version from a record read by ReadVersionRecord:
// `fileVersionMS` = major << 16 | minor, `fileVersionLS` = release << 16 |
// build. Returns false, leaving both unchanged, when the record does not hold
// a fixed file version.
bool QueryFileVersion(const unsigned char* record, std::uint32_t size, std::uint32_t& fileVersionMS,
                      std::uint32_t& fileVersionLS);

} // namespace platform
