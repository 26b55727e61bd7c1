#include "conversion/CabrilloRules.h"

#include "conversion/ByteScan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace conversion {

namespace cabrillo {
namespace {

using namespace std::string_view_literals;

struct TagRule {
    std::string_view m_tag;
    bool m_version2Only = false;
};

// The tags of the header, from the World Wide Radio Operators Foundation's
// Cabrillo 3.0 header page (https://wwrof.org/cabrillo/cabrillo-v3-header/),
// and QSO: with X-QSO: from its QSO data page
// (https://wwrof.org/cabrillo/cabrillo-qso-data/). QSO: comes first: it is
// the tag of nearly every line. The two of 2.0 alone are from the format
// author's Cabrillo 2.0 pages (http://www.kkn.net/~trey/cabrillo/); robots of
// 3.0 take logs of 2.0 ("backwards compatible",
// http://www.kkn.net/~trey/cabrillo/musings.html).
constexpr std::array kTags{
    TagRule{"QSO"},
    TagRule{"X-QSO"},
    TagRule{"START-OF-LOG"},
    TagRule{"END-OF-LOG"},
    TagRule{"CALLSIGN"},
    TagRule{"CONTEST"},
    TagRule{"CATEGORY-ASSISTED"},
    TagRule{"CATEGORY-BAND"},
    TagRule{"CATEGORY-MODE"},
    TagRule{"CATEGORY-OPERATOR"},
    TagRule{"CATEGORY-POWER"},
    TagRule{"CATEGORY-STATION"},
    TagRule{"CATEGORY-TIME"},
    TagRule{"CATEGORY-TRANSMITTER"},
    TagRule{"CATEGORY-OVERLAY"},
    TagRule{"CERTIFICATE"},
    TagRule{"CLAIMED-SCORE"},
    TagRule{"CLUB"},
    TagRule{"CREATED-BY"},
    TagRule{"EMAIL"},
    TagRule{"GRID-LOCATOR"},
    TagRule{"LOCATION"},
    TagRule{"NAME"},
    TagRule{"ADDRESS"},
    TagRule{"ADDRESS-CITY"},
    TagRule{"ADDRESS-STATE-PROVINCE"},
    TagRule{"ADDRESS-POSTALCODE"},
    TagRule{"ADDRESS-COUNTRY"},
    TagRule{"OPERATORS"},
    TagRule{"OFFTIME"},
    TagRule{"SOAPBOX"},
    TagRule{"CATEGORY", true},
    TagRule{"ARRL-SECTION", true},
};

// Tags that robots ignore (header page: "X-anything").
constexpr std::string_view kIgnoredTagStart = "X-";

// The allowed values of the header page, tag by tag.
constexpr std::array kAssisted{"ASSISTED"sv, "NON-ASSISTED"sv};
// "Light" is written so on the header page; the QSO data page writes LIGHT.
constexpr std::array kBands{
    "ALL"sv,  "160M"sv, "80M"sv,  "40M"sv,   "20M"sv,   "15M"sv,        "10M"sv,
    "6M"sv,   "4M"sv,   "2M"sv,   "222"sv,   "432"sv,   "902"sv,        "1.2G"sv,
    "2.3G"sv, "3.4G"sv, "5.7G"sv, "10G"sv,   "24G"sv,   "47G"sv,        "75G"sv,
    "122G"sv, "134G"sv, "241G"sv, "Light"sv, "LIGHT"sv, "VHF-3-BAND"sv, "VHF-FM-ONLY"sv,
};
constexpr std::array kCategoryModes{"CW"sv, "DIGI"sv, "FM"sv, "RTTY"sv, "SSB"sv, "MIXED"sv};
constexpr std::array kOperators{"SINGLE-OP"sv, "MULTI-OP"sv, "CHECKLOG"sv};
constexpr std::array kPowers{"HIGH"sv, "LOW"sv, "QRP"sv};
constexpr std::array kStations{
    "DISTRIBUTED"sv,     "FIXED"sv,      "MOBILE"sv, "PORTABLE"sv, "ROVER"sv,    "ROVER-LIMITED"sv,
    "ROVER-UNLIMITED"sv, "EXPEDITION"sv, "HQ"sv,     "SCHOOL"sv,   "EXPLORER"sv,
};
constexpr std::array kTimes{"6-HOURS"sv, "8-HOURS"sv, "12-HOURS"sv, "24-HOURS"sv};
constexpr std::array kTransmitters{"ONE"sv, "TWO"sv, "LIMITED"sv, "UNLIMITED"sv, "SWL"sv};
constexpr std::array kOverlays{"CLASSIC"sv, "ROOKIE"sv,      "TB-WIRED"sv,
                               "YOUTH"sv,   "NOVICE-TECH"sv, "YL"sv};
constexpr std::array kCertificate{"YES"sv, "NO"sv};

struct ValueRule {
    std::string_view m_tag;
    std::span<const std::string_view> m_values;
};

constexpr std::array kValueRules{
    ValueRule{"CATEGORY-ASSISTED", kAssisted},  ValueRule{"CATEGORY-BAND", kBands},
    ValueRule{"CATEGORY-MODE", kCategoryModes}, ValueRule{"CATEGORY-OPERATOR", kOperators},
    ValueRule{"CATEGORY-POWER", kPowers},       ValueRule{"CATEGORY-STATION", kStations},
    ValueRule{"CATEGORY-TIME", kTimes},         ValueRule{"CATEGORY-TRANSMITTER", kTransmitters},
    ValueRule{"CATEGORY-OVERLAY", kOverlays},   ValueRule{"CERTIFICATE", kCertificate},
};

// The QSO data page: "freq" is the frequency in kHz (up to 30 MHz; it
// allows the band edge, 1800, 3500, ..., where the actual one is not known),
// and from 50 MHz up the band.
constexpr std::array kBandDesignators{
    "50"sv,   "70"sv,  "144"sv, "222"sv, "432"sv, "902"sv,  "1.2G"sv, "2.3G"sv, "3.4G"sv,
    "5.7G"sv, "10G"sv, "24G"sv, "47G"sv, "75G"sv, "122G"sv, "134G"sv, "241G"sv, "LIGHT"sv,
};
// The QSO data page's "mo".
constexpr std::array kQsoModes{"CW"sv, "PH"sv, "FM"sv, "RY"sv, "DG"sv};

bool Contains(std::span<const std::string_view> values, std::string_view value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

char Folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Edits (insertions, deletions, replacements) between the two, letter case
// ignored.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replaced = diagonal + (Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replaced});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

bool IsKnownTag(std::string_view tag, Version version) {
    if (tag.starts_with(kIgnoredTagStart)) {
        return true;
    }
    const auto rule = std::find_if(kTags.begin(), kTags.end(),
                                   [tag](const TagRule& known) { return known.m_tag == tag; });
    return rule != kTags.end() && (!rule->m_version2Only || version == Version::V2);
}

std::string_view NearestTag(std::string_view text, Version version) {
    // Near enough to be a slip of the hand: one edit in a short tag, two in
    // a longer one.
    const std::size_t allowed = text.size() <= 4 ? 1 : 2;
    std::string_view nearest;
    std::size_t best = allowed + 1;
    for (const TagRule& known : kTags) {
        if (known.m_version2Only && version != Version::V2) {
            continue;
        }
        const std::size_t distance = EditDistance(text, known.m_tag);
        if (distance < best) {
            best = distance;
            nearest = known.m_tag;
        }
    }
    return nearest;
}

std::span<const std::string_view> AllowedValues(std::string_view tag) {
    for (const ValueRule& rule : kValueRules) {
        if (rule.m_tag == tag) {
            return rule.m_values;
        }
    }
    return {};
}

bool IsFrequency(std::string_view field) {
    if (AllDigits(field)) {
        return field.find_first_not_of('0') != std::string_view::npos; // 0 kHz is no frequency
    }
    return Contains(kBandDesignators, field);
}

std::span<const std::string_view> BandDesignators() {
    return kBandDesignators;
}

bool IsQsoMode(std::string_view field) {
    return Contains(kQsoModes, field);
}

std::span<const std::string_view> QsoModes() {
    return kQsoModes;
}

} // namespace cabrillo

} // namespace conversion
