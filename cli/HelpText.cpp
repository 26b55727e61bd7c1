/*
 * Makes the help for this system from the shared template, replacing each @NAME@ field with the
 * matching part from ThisSystemsHelp().
 */
#include "cli/HelpText.h"

#include <string_view>

namespace cli {

namespace {

void Fill(std::string& text, std::string_view field, std::string_view value) {
    // The search resumes behind the inserted value, so a value that held its own field's name
    // would not be expanded again without end.
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size())) {
        text.replace(at, field.size(), value);
    }
}

} // namespace

std::string HelpText() {
    const SystemHelp& system = ThisSystemsHelp();
    std::string text = kHelpText;
    Fill(text, "@LISTING@", system.m_listing);
    Fill(text, "@OPTION_FORMS@", system.m_optionForms);
    Fill(text, "@FOLDER@", system.m_folder);
    Fill(text, "@QUOTING@", system.m_quoting);
    Fill(text, "@STOPPED@", system.m_stopped);
    return text;
}

} // namespace cli
