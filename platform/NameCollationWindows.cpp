#include "platform/NameOrder.h"

#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string_view>
#include <utility>

namespace platform {

// The user's locale, case ignored, digits by their value: the order in which
// Explorer lists a folder. The wide texts are held in one buffer; the names'
// bytes break ties.
std::vector<std::uint32_t>
SortedNameOrder(std::size_t count, const std::function<std::string_view(std::size_t)>& name) {
    std::wstring texts;
    std::vector<std::size_t> ends(count);
    std::wstring wide;
    for (std::size_t at = 0; at < count; ++at) {
        // Names come from the wide listing, so they always convert.
        static_cast<void>(WideFromUtf8(std::string(name(at)), wide));
        texts += wide;
        ends[at] = texts.size();
    }
    const auto begin = [&ends](std::uint32_t at) { return at == 0 ? 0 : ends[at - 1]; };
    const DWORD flags = NORM_IGNORECASE | SORT_DIGITSASNUMBERS;

    std::vector<std::uint32_t> positions(count);
    std::iota(positions.begin(), positions.end(), 0u);
    std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int compared =
            CompareStringEx(LOCALE_NAME_USER_DEFAULT, flags, texts.data() + begin(a),
                            static_cast<int>(ends[a] - begin(a)), texts.data() + begin(b),
                            static_cast<int>(ends[b] - begin(b)), nullptr, nullptr, 0);
        if (compared != 0 && compared != CSTR_EQUAL) {
            return compared == CSTR_LESS_THAN;
        }
        return name(a) < name(b);
    });
    return positions;
}

} // namespace platform
