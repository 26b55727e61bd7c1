#include "platform/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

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

// A name decoded from UTF-8, on the stack for names of up to NAME_MAX bytes.
class DecodedName {
public:
    explicit DecodedName(std::string_view bytes) {
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length = 0;
        if (bytes.size() < std::size(m_short)) {
            u_strFromUTF8WithSub(m_short, static_cast<std::int32_t>(std::size(m_short)), &length,
                                 bytes.data(), static_cast<std::int32_t>(bytes.size()), 0xFFFD,
                                 nullptr, &status);
        }
        if (bytes.size() >= std::size(m_short) || U_FAILURE(status)) {
            m_long = icu::UnicodeString::fromUTF8(
                icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())));
            m_text = m_long.getBuffer();
            m_length = m_long.length();
            return;
        }
        m_text = m_short;
        m_length = length;
    }
    DecodedName(const DecodedName&) = delete;
    DecodedName& operator=(const DecodedName&) = delete;

    const char16_t* Text() const { return m_text; }
    std::int32_t Length() const { return m_length; }

private:
    // A UTF-8 byte decodes to at most one UTF-16 unit.
    char16_t m_short[256];
    icu::UnicodeString m_long;
    const char16_t* m_text = nullptr;
    std::int32_t m_length = 0;
};

} // namespace

// Names are bytes, UTF-8 as the system's text is (a byte that is no UTF-8
// reads as U+FFFD); their decoded texts are collated, their bytes break ties
// and are what opens the file.
struct NameLess::Collation {
    NameOrder order;
};

NameLess::NameLess() : m_collation(std::make_unique<Collation>()) {}
NameLess::~NameLess() = default;

bool NameLess::operator()(std::string_view a, std::string_view b) const {
    const DecodedName textA(a);
    const DecodedName textB(b);
    const int compared =
        m_collation->order.Compare(textA.Text(), textA.Length(), textB.Text(), textB.Length());
    return compared != 0 ? compared < 0 : a < b;
}

} // namespace platform
