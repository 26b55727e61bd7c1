#pragma once

// Windows backends only: the security of the files that a conversion makes.

#include <string>

namespace platform {

// A security descriptor that lets the process's user alone at a file, for
// files that hold a copy of a log until they take the log's own security.
// Returns 0 and sets `descriptor` (LocalFree it), or a status.
int OwnerOnlyDescriptor(void*& descriptor);

// Gives the open file `handle` (a HANDLE opened with WRITE_DAC and
// WRITE_OWNER) the access control list of the file at `fromLongPath`, as that
// file has it (protected, or inheriting from its folder), and its owner where
// this process may give it. Security that this process may not set or that
// the volume does not hold is left out; other refusals return their status.
int CopySecurity(const std::wstring& fromLongPath, void* handle);

// Whether this process's user holds `access` (FILE_WRITE_ATTRIBUTES, ...) on
// the file at `longPath` by its access control list: 0, or 5 (access denied)
// or the status of the refused query. Opens nothing.
int CheckAccess(const std::wstring& longPath, unsigned long access);

} // namespace platform
