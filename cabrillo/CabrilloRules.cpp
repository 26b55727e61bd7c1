#include "cabrillo/CabrilloRules.h"

#include "cabrillo/ByteScan.h"
#include "cabrillo/LogText.h"
#include "cabrillo/QsoFields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace cabrillo {

namespace rules {
namespace {

using namespace std::string_view_literals;
using logtext::EqualFolded;
using logtext::Folded;

// The tags, QSO: first (the tag of nearly every line).
// - Cabrillo 3.0's: the header page of the World Wide Radio Operators
//   Foundation (https://wwrof.org/cabrillo/cabrillo-v3-header/), and QSO:
//   with X-QSO: from its QSO data page
//   (https://wwrof.org/cabrillo/cabrillo-qso-data/).
// - 2.0's own (its page at http://www.kkn.net/~trey/cabrillo/): CATEGORY:,
//   ARRL-SECTION:, IOTA-ISLAND-NAME:, QTC:, DEBUG:. Robots of 3.0 take logs
//   of 2.0 ("backwards compatible", https://wwrof.org/cabrillo/), and
//   sponsors still ask for 2.0's tags in logs of 3.0: Winter Field Day's
//   logs carry CATEGORY: (its class, such as 1O) and ARRL-SECTION: (as
//   the K6GTE Winter Field Day logger writes them in a log of 3.0), so they
//   are known in either version.
// - Sponsors' own: QTC: of the WAE contest (the traffic lines of WAEDC logs,
//   as tlf's and DL8WPX's sample logs have them), CATEGORY-DXPEDITION: of
//   RSGB IOTA (http://rsgbcc.org/hf/information/cabrillo.shtml).
constexpr std::array kTags{
    Tag{"QSO", TagKind::Qso},
    Tag{"X-QSO", TagKind::FreeText},
    Tag{"START-OF-LOG", TagKind::Start},
    Tag{"END-OF-LOG", TagKind::End},
    Tag{"CALLSIGN", TagKind::Callsign},
    Tag{"CONTEST", TagKind::Contest},
    Tag{"CATEGORY-ASSISTED", TagKind::Listed},
    Tag{"CATEGORY-BAND", TagKind::Listed},
    Tag{"CATEGORY-MODE", TagKind::Listed},
    Tag{"CATEGORY-OPERATOR", TagKind::Listed},
    Tag{"CATEGORY-POWER", TagKind::Listed},
    Tag{"CATEGORY-STATION", TagKind::Listed},
    Tag{"CATEGORY-TIME", TagKind::Listed},
    Tag{"CATEGORY-TRANSMITTER", TagKind::Listed},
    Tag{"CATEGORY-OVERLAY", TagKind::Listed},
    Tag{"CERTIFICATE", TagKind::Listed},
    Tag{"CLAIMED-SCORE", TagKind::ClaimedScore},
    Tag{"CLUB", TagKind::FreeText},
    Tag{"CREATED-BY", TagKind::FreeText},
    Tag{"EMAIL", TagKind::FreeText},
    Tag{"GRID-LOCATOR", TagKind::FreeText},
    Tag{"LOCATION", TagKind::FreeText},
    Tag{"NAME", TagKind::FreeText},
    Tag{"ADDRESS", TagKind::FreeText},
    Tag{"ADDRESS-CITY", TagKind::FreeText},
    Tag{"ADDRESS-STATE-PROVINCE", TagKind::FreeText},
    Tag{"ADDRESS-POSTALCODE", TagKind::FreeText},
    Tag{"ADDRESS-COUNTRY", TagKind::FreeText},
    Tag{"OPERATORS", TagKind::FreeText},
    Tag{"OFFTIME", TagKind::FreeText},
    Tag{"SOAPBOX", TagKind::FreeText},
    Tag{"CATEGORY", TagKind::Category},
    Tag{"ARRL-SECTION", TagKind::Sponsor},
    Tag{"IOTA-ISLAND-NAME", TagKind::FreeText},
    Tag{"DEBUG", TagKind::FreeText},
    Tag{"QTC", TagKind::Sponsor},
    Tag{"CATEGORY-DXPEDITION", TagKind::Sponsor},
};

// Tags that robots ignore (header page: "X-anything").
constexpr Tag kIgnoredTag{"X-", TagKind::FreeText};

// The allowed values of the header page, tag by tag, checked value by value
// against it, its history of changes (https://wwrof.org/?p=782: 8-HOURS
// added 2022, EXPLORER and YOUTH 2021, DISTRIBUTED 2020, DIGI for DG 2019,
// FM and 4M 2016, 122G for 123G 2021, YL for OVER-50 2023) and the lists
// that loggers' and parsers' Cabrillo exports copy from it.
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
// TB-WIRES: tribander and wires (also CQ's own sample logs).
constexpr std::array kOverlays{"CLASSIC"sv, "ROOKIE"sv,      "TB-WIRES"sv,
                               "YOUTH"sv,   "NOVICE-TECH"sv, "YL"sv};
constexpr std::array kDroppedOverlays{"OVER-50"sv};
constexpr std::array kCertificate{"YES"sv, "NO"sv};

struct ValueRule {
    std::string_view m_tag;
    std::span<const std::string_view> m_values;
    std::span<const std::string_view> m_dropped = {};
    bool m_sponsorsAdd = false;
};

constexpr std::array kValueRules{
    ValueRule{"CATEGORY-ASSISTED", kAssisted},
    ValueRule{"CATEGORY-BAND", kBands},
    ValueRule{"CATEGORY-MODE", kCategoryModes},
    ValueRule{"CATEGORY-OPERATOR", kOperators},
    ValueRule{"CATEGORY-POWER", kPowers},
    ValueRule{"CATEGORY-STATION", kStations},
    ValueRule{"CATEGORY-TIME", kTimes},
    ValueRule{"CATEGORY-TRANSMITTER", kTransmitters},
    // Sponsors document overlays of their own: RSGB's OPEN, RESTRICTED,
    // 10W FIXED (http://rsgbcc.org/hf/information/cabrillo.shtml), SAC's
    // 2-RADIOS (http://www.sk3bg.se/contest/saccabr.htm), TOEC's MOBILE
    // (http://www.sk3bg.se/contest/toeccabr.htm).
    ValueRule{"CATEGORY-OVERLAY", kOverlays, kDroppedOverlays, true},
    ValueRule{"CERTIFICATE", kCertificate},
};

// The contests whose robots check the category values against the header
// page and refuse the log for one they do not list, by the start of their
// CONTEST: names (the names of the header page's list of contests): CQ's
// (CQ-WW-*, CQ-WPX-*, CQ-160-*, CQ-VHF, CQ-WW-DIGI), the ARRL's (ARRL-*, and
// IARU-HF, whose logs the ARRL's robot takes), NCJ's (NAQP-*, NA-SPRINT-*)
// and WWROF's WW-DIGI, whose robots check the header against the page's
// lists and answer a value outside them with a refusal. Every other sponsor
// is taken to define values of its own, as state QSO parties, SEQP, WFD,
// RSGB (whose own exchanges differ in length too: UK stations add their
// district in the 1.8 MHz contest, others send a serial alone) and the EA
// contests do.
constexpr std::array kListedValuesOnly{
    "CQ-"sv, "ARRL-"sv, "IARU-HF"sv, "NAQP-"sv, "NA-SPRINT-"sv, "WW-DIGI"sv,
};

// Cabrillo 2.0's "CATEGORY: operator-category band-category power-category
// [mode-category]" (its page at http://www.kkn.net/~trey/cabrillo/, quoted in
// full at http://lists.contesting.com/pipermail/cq-contest/2005-February/060329.html):
// the HF and the VHF operator categories; MULTI-OP from RSGB's 2.0 page
// (http://rsgbcc.org/hf/information/cabrillo.shtml).
constexpr std::array kOperators2{
    "SINGLE-OP"sv, "SINGLE-OP-ASSISTED"sv, "MULTI-ONE"sv,
    "MULTI-TWO"sv, "MULTI-MULTI"sv,        "SCHOOL-CLUB"sv,
    "SWL"sv,       "CHECKLOG"sv,           "SINGLE-OP-PORTABLE"sv,
    "ROVER"sv,     "MULTI-LIMITED"sv,      "MULTI-UNLIMITED"sv,
    "MULTI-OP"sv,
};
// 2.0's bands (ALL, 160M ... 10M; ALL or LIMITED for VHF), with 3.0's.
constexpr std::array kBandsOnly2{"LIMITED"sv};
constexpr std::array kModes2{"CW"sv, "SSB"sv, "RTTY"sv, "MIXED"sv};

// The bands, in kHz, and how the two tables name them: the band edges of
// the amateur allocations of the ITU Radio Regulations, Article 5, as the
// widest of the three regions (and, for 60 m, of national allocations) has
// them, so that no country's edge is refused; the ARRL's band plan lists
// the same HF edges (https://www.arrl.org/band-plan). The band edge itself
// is in the band (QSO data page: "the band edge, 1800, 3500, ...").
struct Band {
    std::uint64_t m_lowKhz;
    std::uint64_t m_highKhz;
    std::string_view m_category;   // CATEGORY-BAND:, empty where it has none
    std::string_view m_designator; // QSO data page, from 50 MHz up
    std::string_view m_name = {};  // for a band without either
};

constexpr std::array kBandTable{
    Band{135, 138, "", "", "2200M"},
    Band{472, 479, "", "", "630M"},
    Band{1800, 2000, "160M", ""},
    Band{3500, 4000, "80M", ""},
    Band{5250, 5450, "", "", "60M"},
    Band{7000, 7300, "40M", ""},
    Band{10100, 10150, "", "", "30M"},
    Band{14000, 14350, "20M", ""},
    Band{18068, 18168, "", "", "17M"},
    Band{21000, 21450, "15M", ""},
    Band{24890, 24990, "", "", "12M"},
    Band{28000, 29700, "10M", ""},
    Band{50000, 54000, "6M", "50"},
    Band{69900, 70500, "4M", "70"},
    Band{144000, 148000, "2M", "144"},
    Band{222000, 225000, "222", "222"},
    Band{420000, 450000, "432", "432"},
    Band{902000, 928000, "902", "902"},
    Band{1240000, 1300000, "1.2G", "1.2G"},
    Band{2300000, 2450000, "2.3G", "2.3G"},
    Band{3300000, 3500000, "3.4G", "3.4G"},
    Band{5650000, 5925000, "5.7G", "5.7G"},
    Band{10000000, 10500000, "10G", "10G"},
    Band{24000000, 24250000, "24G", "24G"},
    Band{47000000, 47200000, "47G", "47G"},
    Band{75500000, 81000000, "75G", "75G"},
    Band{122250000, 123000000, "122G", "122G"},
    Band{134000000, 141000000, "134G", "134G"},
    Band{241000000, 250000000, "241G", "241G"},
    Band{UINT64_MAX, 0, "LIGHT", "LIGHT"}, // no frequency in kHz
};
// The bands' lower edges, in order.
// As 32 bits, so that the count below runs as vector instructions (no
// band's edge needs more; LIGHT, which has none, stays above every field).
constexpr auto kLowEdges = [] {
    std::array<std::uint32_t, kBandTable.size()> edges{};
    for (std::size_t band = 0; band < kBandTable.size(); ++band) {
        edges[band] = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(kBandTable[band].m_lowKhz, UINT32_MAX));
    }
    return edges;
}();
constexpr std::uint64_t kHighestEdge = 250000000;
// The bands below 30 MHz.
constexpr std::size_t kHfBands = 12;
static_assert(kBandTable[kHfBands - 1].m_highKhz < 30000 && kBandTable[kHfBands].m_lowKhz > 30000);
static_assert(std::all_of(kBandTable.begin(), kBandTable.end(),
                          [](const Band& band) { return band.m_highKhz <= kHighestEdge; }));
static_assert(std::is_sorted(kLowEdges.begin(), kLowEdges.end()));

constexpr std::array kBandDesignators{
    "50"sv,   "70"sv,  "144"sv, "222"sv, "432"sv, "902"sv,  "1.2G"sv, "2.3G"sv, "3.4G"sv,
    "5.7G"sv, "10G"sv, "24G"sv, "47G"sv, "75G"sv, "122G"sv, "134G"sv, "241G"sv, "LIGHT"sv,
};
// Whole kHz beyond any band's (no field of digits this long is one).
constexpr std::size_t kMostFrequencyDigits = 10;

// The QSO data page's "mo".
constexpr std::array kQsoModes{"CW"sv, "PH"sv, "FM"sv, "RY"sv, "DG"sv};
constexpr unsigned kCw = 1u << 0;
constexpr unsigned kPhone = (1u << 1) | (1u << 2);   // PH, FM
constexpr unsigned kDigital = (1u << 3) | (1u << 4); // RY, DG
constexpr unsigned kAllModes = kCw | kPhone | kDigital;

struct ModeRule {
    std::string_view m_category;
    unsigned m_modes;
};
// What a single-mode entry holds: SSB and FM are phone, RTTY and DIGI
// digital (contests of either take both RY and DG).
constexpr std::array kModeRules{
    ModeRule{"CW", kCw},        ModeRule{"SSB", kPhone},    ModeRule{"FM", kPhone},
    ModeRule{"RTTY", kDigital}, ModeRule{"DIGI", kDigital},
};

bool Contains(std::span<const std::string_view> values, std::string_view value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// What NearestTag compares at most: no tag is longer.
constexpr std::size_t kLongestCompared = 32;

// Edits (insertions, deletions, replacements) between the two, letter case
// ignored; b.size() <= kLongestCompared.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::array<std::size_t, kLongestCompared + 1> row{};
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

const Tag* FindTag(std::string_view tag) {
    if (tag.size() >= 2 && Folded(tag[0]) == 'X' && tag[1] == '-') {
        return &kIgnoredTag;
    }
    const auto known = std::find_if(kTags.begin(), kTags.end(), [tag](const Tag& candidate) {
        return EqualFolded(candidate.m_name, tag);
    });
    return known == kTags.end() ? nullptr : &*known;
}

std::string_view NearestTag(std::string_view text) {
    // Near enough to be a slip of the hand: one edit in a short tag, two in
    // a longer one.
    const std::size_t allowed = text.size() <= 4 ? 1 : 2;
    if (text.size() > kLongestCompared + allowed) {
        return {};
    }
    std::string_view nearest;
    std::size_t best = allowed + 1;
    for (const Tag& known : kTags) {
        const std::size_t distance = EditDistance(text, known.m_name);
        if (distance < best) {
            best = distance;
            nearest = known.m_name;
        }
    }
    return nearest;
}

std::string_view NearestValue(std::span<const std::string_view> values, std::string_view value) {
    // Short values are near by letter case alone: sponsors' own are short
    // (HIQP's 80, EA contests' AB), and a slip in two letters is no telling.
    const std::size_t allowed = value.size() >= 5 ? 2 : value.size() == 4 ? 1 : 0;
    constexpr std::size_t kShortestPrefix = 5;
    std::string_view nearest;
    std::size_t best = allowed + 1;
    for (const std::string_view listed : values) {
        if (listed.size() >= kShortestPrefix && value.size() > listed.size() &&
            EqualFolded(value.substr(0, listed.size()), listed) && best > allowed) {
            nearest = listed;
        }
        // UNASSISTED holds ASSISTED but means the other value: no slip.
        const bool holds = value.size() > listed.size() &&
                           std::search(value.begin() + 1, value.end(), listed.begin(),
                                       listed.end(), [](char a, char b) {
                                           return Folded(a) == Folded(b);
                                       }) != value.end();
        if (!holds && value.size() <= kLongestCompared + allowed &&
            listed.size() <= kLongestCompared) {
            const std::size_t distance = EditDistance(value, listed);
            if (distance < best) {
                best = distance;
                nearest = listed;
            }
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

bool SponsorsAddValues(std::string_view tag) {
    return std::any_of(kValueRules.begin(), kValueRules.end(), [tag](const ValueRule& rule) {
        return rule.m_tag == tag && rule.m_sponsorsAdd;
    });
}

bool IsDroppedValue(std::string_view tag, std::string_view value) {
    for (const ValueRule& rule : kValueRules) {
        if (rule.m_tag == tag) {
            return Contains(rule.m_dropped, value);
        }
    }
    return false;
}

bool RobotTakesListedValuesOnly(std::string_view contest) {
    return std::any_of(kListedValuesOnly.begin(), kListedValuesOnly.end(),
                       [contest](std::string_view start) {
                           return contest.size() >= start.size() &&
                                  EqualFolded(contest.substr(0, start.size()), start);
                       });
}

CategoryPart PartOfCategory2(std::string_view word) {
    if (Contains(kOperators2, word)) {
        return CategoryPart::Operator;
    }
    if (Contains(kBands, word) || Contains(kBandsOnly2, word)) {
        return CategoryPart::Band;
    }
    if (Contains(kPowers, word)) {
        return CategoryPart::Power;
    }
    if (Contains(kModes2, word)) {
        return CategoryPart::Mode;
    }
    return CategoryPart::None;
}

std::span<const std::string_view> Category2Operators() {
    return kOperators2;
}

int BandOfKhz(std::uint64_t khz) {
    // The edges at or below it, counted without a branch: the bands of a
    // log's QSOs follow no pattern that a branch would learn.
    // Most logs are of HF, whose few edges come first.
    const auto khz32 = static_cast<std::uint32_t>(std::min(khz, kHighestEdge + 1));
    unsigned band = 0;
    if (khz32 < kLowEdges[kHfBands]) {
        for (std::size_t at = 0; at < kHfBands; ++at) {
            band += khz32 >= kLowEdges[at] ? 1u : 0u;
        }
    } else {
        for (const std::uint32_t low : kLowEdges) {
            band += khz32 >= low ? 1u : 0u;
        }
    }
    return band > 0 && khz <= kBandTable[band - 1].m_highKhz ? static_cast<int>(band - 1) : kNoBand;
}

int BandOfFrequency(std::string_view field, bool& numeric) {
    numeric = true;
    const std::uint64_t khz =
        field.size() <= kMostFrequencyDigits ? NumberOf(field, 0) : kNotNumber;
    if (khz != kNotNumber) {
        const int band = BandOfKhz(khz);
        if (band != kNoBand) {
            return band;
        }
    }
    // Designators of digits (50, 144, ...) are no band's kHz.
    for (std::size_t band = 0; band < kBandTable.size(); ++band) {
        if (!kBandTable[band].m_designator.empty() && kBandTable[band].m_designator == field) {
            return static_cast<int>(band);
        }
    }
    numeric = khz != kNotNumber && khz != 0;
    return kNoBand;
}

int BandOfCategory(std::string_view value) {
    if (value == "Light") {
        value = "LIGHT";
    }
    for (std::size_t band = 0; band < kBandTable.size(); ++band) {
        if (!kBandTable[band].m_category.empty() && kBandTable[band].m_category == value) {
            return static_cast<int>(band);
        }
    }
    return kNoBand;
}

std::string_view BandName(int band) {
    if (band < 0 || static_cast<std::size_t>(band) >= kBandTable.size()) {
        return {};
    }
    const Band& entry = kBandTable[static_cast<std::size_t>(band)];
    return entry.m_category.empty() ? entry.m_name : entry.m_category;
}

std::span<const std::string_view> BandDesignators() {
    return kBandDesignators;
}

int QsoMode(std::string_view field) {
    const auto* at = std::find(kQsoModes.begin(), kQsoModes.end(), field);
    return at == kQsoModes.end() ? -1 : static_cast<int>(at - kQsoModes.begin());
}

std::span<const std::string_view> QsoModes() {
    return kQsoModes;
}

unsigned ModesOfCategory(std::string_view value) {
    for (const ModeRule& rule : kModeRules) {
        if (rule.m_category == value) {
            return rule.m_modes;
        }
    }
    return kAllModes;
}

} // namespace rules

} // namespace cabrillo
