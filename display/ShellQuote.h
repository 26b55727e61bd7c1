#pragma once

#include <string>
#include <string_view>

namespace display {

// A file or folder name as the command-line tool prints it, in the form of
// this system's shells (ShellQuote<System>.cpp): PosixShellQuoted or
// WindowsShellQuoted.
std::string ShellQuoted(std::string_view name);

// The POSIX form: unchanged when a shell would take it as it is, otherwise in
// the form that coreutils' `ls --quoting-style=shell-escape` prints, which
// the shell reads back as exactly these bytes:
//   a.log            a.log
//   a b.log          'a b.log'
//   it's.log         "it's.log"
//   a'b $x           'a'\''b $x'
//   a<LF>b.log       'a'$'\n''b.log'
//   bad<FF>.log      'bad'$'\377''.log'
// Control characters (C0, DEL, C1), line and paragraph separators and bytes
// that are not UTF-8 are written as $'...' escapes, so no name can begin a
// line of its own or send a terminal command; every other character, Polish
// letters included, is printed as it is, whatever the locale. The bytes are
// taken as UTF-8 on every system.
std::string PosixShellQuoted(std::string_view name);

// The Windows form: unchanged when cmd and PowerShell would take it as it is,
// otherwise in double quotes, as cmd's completion quotes a name; inside them
// control characters, line and paragraph separators and the characters that
// PowerShell reads in double quotes are written as its escapes, so that no
// name can begin a line of its own:
//   C:\Logs\a.log    C:\Logs\a.log
//   a b.log          "a b.log"
//   it's.log         "it's.log"
//   a$x.log          "a`$x.log"
//   a<LF>b.log       "a`nb.log"
//   a<DEL>.log       "a`u{7F}.log"
// A byte that is not UTF-8 (Windows names are UTF-16, so only a given
// argument can hold one) shows as `u{FFFD}.
std::string WindowsShellQuoted(std::string_view name);

} // namespace display
