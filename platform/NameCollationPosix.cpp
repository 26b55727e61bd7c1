#include "platform/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// The locale that collation follows, by POSIX's precedence for LC_COLLATE;
// empty for the C locale. "pl_PL.UTF-8@euro" names the ICU locale "pl_PL".
std::string CollationLocale() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    return name == "C" || name == "POSIX" ? std::string() : name;
}

// Orders two decoded names; negative, 0 or positive.
class NameOrder {
public:
    NameOrder() {
        const std::string locale = CollationLocale();
        if (locale.empty()) {
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) {
            m_collator.reset();
            return;
        }
        // Secondary strength: letter case is ignored, accents are not.
        m_collator->setStrength(icu::Collator::SECONDARY);
        m_collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }

    int Compare(const char16_t* a, std::int32_t aLength, const char16_t* b,
                std::int32_t bLength) const {
        if (!m_collator) {
            // The C locale has no alphabet: case-folded code units.
            return icu::UnicodeString(false, a, aLength)
                .caseCompare(icu::UnicodeString(false, b, bLength), U_FOLD_CASE_DEFAULT);
        }
        UErrorCode status = U_ZERO_ERROR;
        return m_collator->compare(a, aLength, b, bLength, status);
    }

private:
    std::unique_ptr<icu::Collator> m_collator;
};

} // namespace

// Names are bytes, UTF-8 as the system's text is (a byte that is no UTF-8
// reads as U+FFFD); their decoded texts are collated (held in one buffer, a
// few bytes per name), their bytes break ties and are what opens the file.
std::vector<std::uint32_t>
SortedNameOrder(std::size_t count, const std::function<std::string_view(std::size_t)>& name) {
    const NameOrder order;
    icu::UnicodeString texts;
    std::vector<std::int32_t> ends(count);
    for (std::size_t at = 0; at < count; ++at) {
        const std::string_view bytes = name(at);
        texts.append(icu::UnicodeString::fromUTF8(
            icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size()))));
        ends[at] = texts.length();
    }
    const char16_t* buffer = texts.getBuffer();
    const auto begin = [&ends](std::uint32_t at) { return at == 0 ? 0 : ends[at - 1]; };

    std::vector<std::uint32_t> positions(count);
    std::iota(positions.begin(), positions.end(), 0u);
    std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int compared = order.Compare(buffer + begin(a), ends[a] - begin(a), buffer + begin(b),
                                           ends[b] - begin(b));
        return compared != 0 ? compared < 0 : name(a) < name(b);
    });
    return positions;
}

} // namespace platform
