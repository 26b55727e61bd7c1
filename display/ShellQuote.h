#pragma once

#include <string>
#include <string_view>

// A file or folder name as the command-line tool prints it: unchanged when a
// shell would take it as it is, otherwise in the form that coreutils'
// `ls --quoting-style=shell-escape` prints, which the shell reads back as
// exactly these bytes:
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
std::string ShellQuoted(std::string_view name);
