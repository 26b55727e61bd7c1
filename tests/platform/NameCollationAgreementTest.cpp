#include "platform/NameCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The folder lists of the windows were sorted by Qt's collator before the
// platform layer had its own; contesters know that order. Run under several
// locales (LC_ALL set by the test list), the platform's order must be Qt's.
namespace {

using Names = std::vector<std::string>;

Names SortedByQt(Names names) {
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
    });
    return names;
}

TEST(NameCollationAgreementTest, PlatformOrderIsTheOrderQtGives) {
    // No two names collate equal, so the tie rule plays no part.
    const Names names{
        "b.log",        "A.cbr",        "Z.log",         "_x.log",
        "10.log",       "9.log",        "e.log",         "F.log",
        "l.log",        "m.log",        "zz.log",        "a b.log",
        "a-b.log",      "a.b.log",      "ab.log",        "\xc4\x85.log",
        "\xc5\xbc.log", // ą ż
        "\xc5\x82.log", "\xc3\xa9.log", "\xc3\xb3w.log", "\xc3\x84pfel.log",
        "~tilde.log", // ł é ów Ä
    };
    Names platform = names;
    platform::SortNamesIgnoringCase(platform);
    EXPECT_EQ(platform, SortedByQt(names)) << "locale " << QLocale::system().name().toStdString();
}

} // namespace
