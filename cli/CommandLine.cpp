#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace cli {

namespace {

// An argument that the parser left over because it names no option of ours.
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// "--bogus" and "-x" are named as given, as the user would look them up;
// "--bogus=1" without its value.
std::string OptionName(const std::string& argument) {
    return argument.substr(0, argument.find('='));
}

// "--check=yes": a value given to one of our flags, which take none.
const std::string* FlagWithValue(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        for (const char* flag : {"--check=", "--validate=", "--quiet=", "--help=", "--version="}) {
            if (argument.rfind(flag, 0) == 0) {
                return &argument;
            }
        }
    }
    return nullptr;
}

// "/?", the help as Windows programs give it, where the parser takes the
// slash forms of the options (/c, /check, /h, /help, ...) as it does on
// Windows; the parser itself reads "?" as no option name.
bool AsksHelpTheWindowsWay(const CLI::App& parser, const std::vector<std::string>& arguments) {
    if (!parser.get_allow_windows_style_options()) {
        return false;
    }
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (argument == "/?") {
            return true;
        }
    }
    return false;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    // Arguments are taken as they are: UTF-8 text on Windows, the given bytes
    // on POSIX, so a folder name reaches the file calls unchanged.
    CLI::App parser("", "razidediz-convert");
    // The help text is ours (cli/HelpText.h), not the parser's.
    parser.set_help_flag();
    parser.allow_extras();
    bool check = false;
    bool validate = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> folders;
    // Plain flags: "--check=yes" is refused above, before the parser.
    parser.add_flag("-c,--check", check)->disable_flag_override();
    parser.add_flag("--validate", validate)->disable_flag_override();
    parser.add_flag("-q,--quiet", quiet)->disable_flag_override();
    parser.add_flag("-h,--help", help)->disable_flag_override();
    parser.add_flag("--version", version)->disable_flag_override();
    parser.add_option("FOLDER", folders);

    CommandLine result;
    if (const std::string* given = FlagWithValue(arguments)) {
        result.usageError = "Unexpected value after '" + given->substr(0, given->find('=')) + "'.";
        return result;
    }
    if (AsksHelpTheWindowsWay(parser, arguments)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& error) {
        result.usageError = error.what();
        return result;
    }
    // Leftovers: unknown options, and the "--" after which every argument
    // is a folder (one that starts with "-" among them).
    std::vector<std::string> extras = parser.remaining();
    if (const auto separator = std::find(extras.begin(), extras.end(), "--");
        separator != extras.end()) {
        extras.erase(separator);
    }
    const auto unknown = std::find_if(extras.begin(), extras.end(), IsOption);
    if (unknown != extras.end()) {
        result.usageError = "Unknown option '" + OptionName(*unknown) + "'.";
        return result;
    }
    if (help) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (version) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    folders.insert(folders.end(), extras.begin(), extras.end());
    if (folders.empty()) {
        result.usageError = "No folder given.";
        return result;
    }
    result.folders = std::move(folders);
    result.check = check;
    result.validate = validate;
    result.quiet = quiet;
    result.action = CommandLine::Action::Convert;
    return result;
}

} // namespace cli
