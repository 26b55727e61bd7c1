#pragma once

// Windows backends only: the program's text is UTF-8, the system's wide API
// takes UTF-16.

#include <string>

namespace platform {

// UTF-8 to UTF-16. Returns 0, or ERROR_NO_UNICODE_TRANSLATION for bytes that
// are not UTF-8 (never guessed at: a wrong guess would name another file).
int WideFromUtf8(const std::string& text, std::wstring& wide);

// UTF-16 to UTF-8; a lone surrogate (which NTFS names may hold) becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& wide);
std::string Utf8FromWide(const wchar_t* wide, std::size_t length);

// The form of `path` that the wide file calls take at any length: absolute,
// doubled separators and "." / ".." resolved against the process's current
// folder, with the \\?\ (or \\?\UNC\) prefix that lifts the MAX_PATH limit.
// A path already in that form is taken as it is. Returns 0 or a status.
int LongPathOf(const std::string& path, std::wstring& longPath);

// The path of an open file or folder as the system resolves it (links and
// junctions followed to what was opened), in the form shown to a user:
// "C:\logs", "\\server\share\logs", a drive root with its separator.
// `handle` is a HANDLE. Returns 0 or a status.
int FinalPathOf(void* handle, std::string& path);

} // namespace platform
