#include "platform/NameOrder.h"

#include "platform/WideText.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

namespace platform {

namespace {

// A name decoded from UTF-8, on the stack for names of up to MAX_PATH
// units. Names come from the wide listing, so they always convert.
class DecodedName {
public:
    explicit DecodedName(std::string_view bytes) {
        const int length =
            bytes.empty() ? 0
                          : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                static_cast<int>(bytes.size()), m_short,
                                                static_cast<int>(std::size(m_short)));
        if (length > 0 || bytes.empty()) {
            m_text = m_short;
            m_length = length;
            return;
        }
        static_cast<void>(WideFromUtf8(std::string(bytes), m_long));
        m_text = m_long.data();
        m_length = static_cast<int>(m_long.size());
    }
    DecodedName(const DecodedName&) = delete;
    DecodedName& operator=(const DecodedName&) = delete;

    const wchar_t* Text() const { return m_text; }
    int Length() const { return m_length; }

private:
    wchar_t m_short[MAX_PATH];
    std::wstring m_long;
    const wchar_t* m_text = nullptr;
    int m_length = 0;
};

} // namespace

// The user's locale, case ignored, digits by their value: the order in which
// Explorer lists a folder. The names' bytes break ties.
struct NameLess::Collation {};

NameLess::NameLess() = default;
NameLess::~NameLess() = default;

bool NameLess::operator()(std::string_view a, std::string_view b) const {
    const DecodedName wideA(a);
    const DecodedName wideB(b);
    const DWORD flags = NORM_IGNORECASE | SORT_DIGITSASNUMBERS;
    const int compared =
        CompareStringEx(LOCALE_NAME_USER_DEFAULT, flags, wideA.Text(), wideA.Length(),
                        wideB.Text(), wideB.Length(), nullptr, nullptr, 0);
    if (compared != 0 && compared != CSTR_EQUAL) {
        return compared == CSTR_LESS_THAN;
    }
    return a < b;
}

} // namespace platform
