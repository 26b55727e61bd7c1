#pragma once

// Windows backends only: the security of the files that a conversion makes.

#include <cstdint>
#include <string>

namespace platform {

// A security descriptor that lets the process's user alone at a file, for
// files that hold a copy of a log until they take the log's own security.
// Returns 0 and sets `descriptor` (LocalFree it), or a status.
int OwnerOnlyDescriptor(void*& descriptor);

// Whether this process's user holds `access` (FILE_ADD_FILE, ...) on the
// file or folder at `longPath` by its access control list: 0, or 5 (access
// denied) or the status of a failed check. A list that the user may not read
// says nothing: 0. Opens nothing.
int CheckAccess(const std::wstring& longPath, unsigned long access);

// Owners as FileStatus holds them: a number for each security identifier,
// 0 for the system and the administrators (who may do anything).
// The owner of the open file `handle` (opened with READ_CONTROL); 0 and
// `owner` set, or a status.
int OwnerOf(void* handle, std::uint64_t& owner);
// The user whose permissions this process has.
std::uint64_t ProcessOwnerId();

// Gives the open file `to` (opened with WRITE_DAC and WRITE_OWNER) the access
// control list of the open file `from` (opened with READ_CONTROL), as that
// file has it (protected, or inheriting from its folder), and its owner where
// this process may give it. Security that this process may not set or that
// the volume does not hold is left out; other refusals return their status.
int CopySecurity(void* from, void* to);

// Whether two open files have the same access control list, its protection
// from inheritance included. 0 and `same` set, or a status.
int SameSecurity(void* a, void* b, bool& same);

} // namespace platform
