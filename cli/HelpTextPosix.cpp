/*
 * Gives the help its POSIX wording: dot files left out of the list, names quoted for a shell, and
 * statuses made from signal numbers.
 */
#include "cli/HelpText.h"

namespace cli {

const SystemHelp& ThisSystemsHelp() {
    // Static, so that the returned reference stays valid. The empty second text stands for the
    // option forms, of which there are none here.
    static const SystemHelp help = {
        R"(A folder's files are listed as the window lists them: its regular files whose
names do not start with ".", in the same order. A relative FOLDER is taken
from the current folder; one that starts with "-" goes after "--".
)",
        "",
        "/home/op/logs",
        R"(A name that a shell would not take as it is (spaces, quotes, control
characters, bytes that are not UTF-8) is printed quoted as
ls --quoting-style=shell-escape prints it: 'a b.log', 'a'$'\n''b.log'.
)",
        R"(  128 + N  stopped by signal N (INT 2: Ctrl-C, TERM 15, HUP 1))",
    };
    return help;
}

} // namespace cli
