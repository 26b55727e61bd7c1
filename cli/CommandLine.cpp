#include "cli/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// Arguments pass through the parser as Latin-1, which maps every byte to one
// character and back: a folder name that is not valid in the user's encoding
// still comes out byte for byte.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption check({QStringLiteral("c"), QStringLiteral("check")},
                                   QStringLiteral("Change nothing; report what would change."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress bar and no report."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show the help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    parser.addOptions({check, quiet, help, version});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("A folder of logs."),
                                 QStringLiteral("FOLDER..."));

    // The parser expects the program name first.
    QStringList list{QStringLiteral("razidediz-convert")};
    for (const std::string& argument : arguments) {
        list.append(FromBytes(argument));
    }

    CommandLine result;
    if (!parser.parse(list)) {
        result.usageError = ToBytes(parser.errorText());
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    for (const QString& folder : parser.positionalArguments()) {
        result.folders.push_back(ToBytes(folder));
    }
    if (result.folders.empty()) {
        result.usageError = "No folder given.";
        return result;
    }
    result.check = parser.isSet(check);
    result.quiet = parser.isSet(quiet);
    result.action = CommandLine::Action::Convert;
    return result;
}
