#include "platform/NameCollation.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <utility>

namespace platform {

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // Names are bytes in the file system's encoding; collate their decoded
    // text but keep the bytes, which are what opens the file.
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        keyed.emplace_back(QFile::decodeName(QByteArray::fromStdString(name)), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(), [&collator](const auto& a, const auto& b) {
        const int order = collator.compare(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

} // namespace platform
