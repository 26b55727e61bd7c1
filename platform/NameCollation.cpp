#include "platform/NameCollation.h"

#include <QByteArray>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// The positions of `count` names in sorted order. Names are bytes in the file
// system's encoding; their decoded texts are collated (held in one buffer, a
// few bytes per name), their bytes break ties.
std::vector<std::uint32_t> SortedOrder(std::size_t count,
                                       const std::function<std::string_view(std::size_t)>& name) {
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    QString texts;
    std::vector<std::uint32_t> ends(count);
    for (std::size_t at = 0; at < count; ++at) {
        const std::string_view bytes = name(at);
        texts += QFile::decodeName(
            QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
        ends[at] = static_cast<std::uint32_t>(texts.size());
    }
    const auto text = [&](std::uint32_t at) {
        const std::uint32_t begin = at == 0 ? 0 : ends[at - 1];
        return QStringView(texts).mid(begin, ends[at] - begin);
    };

    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int compared = collator.compare(text(a), text(b));
        return compared != 0 ? compared < 0 : name(a) < name(b);
    });
    return order;
}

} // namespace

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    const std::vector<std::uint32_t> order =
        SortedOrder(names.size(), [&names](std::size_t at) { return std::string_view(names[at]); });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::uint32_t at : order) {
        sorted.push_back(std::move(names[at]));
    }
    names = std::move(sorted);
}

void SortNamesIgnoringCase(PackedNames& names) {
    std::vector<std::uint32_t> order =
        SortedOrder(names.Size(), [&names](std::size_t at) { return names.At(at); });
    names.Reorder(order);
}

} // namespace platform
