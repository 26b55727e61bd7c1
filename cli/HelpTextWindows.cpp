/*
 * Gives the help its Windows wording: hidden and system files left out of the list, slash forms of
 * the options, names quoted for cmd and PowerShell, and statuses for console and session events.
 */
#include "cli/HelpText.h"

namespace cli {

const SystemHelp& ThisSystemsHelp() {
    // Static, so that the returned reference stays valid. The lone @ in the quoting text survives
    // the filling, which replaces whole field names such as @STOPPED@ only.
    static const SystemHelp help = {
        R"(A folder's files are listed as the window lists them: its files that are
neither hidden nor system files, in the same order. A relative FOLDER is
taken from the current folder; one that starts with "-" or reads as one of
the slash forms below goes after "--".
)",
        R"(  Each option may also be given in its slash form, as Windows programs take
  them: /c or /check, /validate, /q or /quiet, /? or /h or /help, and
  /version.
)", R"(C:\Logs)",
        R"(A name that cmd or PowerShell would not take as it is (a space or one of
& ( ) [ ] { } ^ = ; ! ' + , ` ~ % $ @ # " < > |, a control character) is
printed in double quotes: "a b.log". Inside them ` $ " and control characters
are written as PowerShell writes them: "a`$b.log", "a`nb.log".
)",
        R"(  130  stopped by Ctrl-C or Ctrl-Break; 129: its console was closed; 143:
     the user logged off or Windows shuts down)",
    };
    return help;
}

} // namespace cli
