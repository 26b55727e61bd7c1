#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace cabrillo {

// What log robots take, as tables (cabrillo/CabrilloRules.cpp holds them,
// each with its source; a new tag, category value, band or mode is one line
// there). The validation of logs (cabrillo/LogValidator.h) asks these
// questions and no others.
//
// Tags are found in any letter case (robots such as the California QSO
// Party's read them so; the validation tells a tag not in capitals apart).
// Values are compared exactly: the header page lists them in capitals.
namespace rules {

// The Cabrillo version that START-OF-LOG: names; robots of 3.0 also take
// logs of 2.0.
enum class Version { V2, V3 };

// What the validation does with a tag's line.
enum class TagKind : std::uint8_t {
    Qso,          // QSO:, the fields of a contact
    Start,        // START-OF-LOG:
    End,          // END-OF-LOG:
    Callsign,     // once, required
    Contest,      // once, required
    ClaimedScore, // an integer
    Category,     // 2.0's CATEGORY:, free text of a sponsor's in a log of 3.0
    Listed,       // one of AllowedValues
    FreeText,     // any text, letters beyond ASCII included
    Sponsor,      // a sponsor's record (QTC:) or value, not looked into
};

struct Tag {
    std::string_view m_name; // in capitals
    TagKind m_kind;
};

// The known tag that `tag` (without its colon) names, letter case ignored;
// null for an unknown one. A tag that starts with "X-" (which robots ignore)
// is known, as free text.
const Tag* FindTag(std::string_view tag);

// The known tag closest to `text` (a tag misspelt), for the hint "did you
// mean ...?"; empty when none is close enough to be a slip of the hand.
std::string_view NearestTag(std::string_view text);

// The values that Cabrillo 3.0 allows for a header tag that lists them
// (CATEGORY-*, CERTIFICATE); empty for a tag of free text.
std::span<const std::string_view> AllowedValues(std::string_view tag);
// A value that the header page listed once and has dropped, which robots
// that follow it no longer know (CATEGORY-OVERLAY: OVER-50).
bool IsDroppedValue(std::string_view tag, std::string_view value);
// The listed value (of `values`) that `value` is a slip of the hand from:
// the same in other letter case, an edit or two away (by its length), or
// the listed value with more after it (SINGLE-OPERATOR), but not one that
// holds it after other letters (UNASSISTED); empty for none.
std::string_view NearestValue(std::span<const std::string_view> values, std::string_view value);
// Whether sponsors define values of their own for the tag, beyond the header
// page's (CATEGORY-OVERLAY:).
bool SponsorsAddValues(std::string_view tag);

// Whether the robot of the contest that CONTEST: names (`contest`, its value)
// refuses a category value that the header page does not list. The big
// contests' robots do; other sponsors define values of their own (Solar
// Eclipse QSO Party's CATEGORY-POWER: 5W QRP, Hawaii QSO Party's
// CATEGORY-TRANSMITTER: THREE, EA contests' 2.0 CATEGORY: AB) and take them.
bool RobotTakesListedValuesOnly(std::string_view contest);

// The parts of Cabrillo 2.0's "CATEGORY: operator band power [mode]".
enum class CategoryPart : std::uint8_t { Operator, Band, Power, Mode, None };
// Which part a word of a 2.0 CATEGORY: line belongs to (None: no part).
CategoryPart PartOfCategory2(std::string_view word);
std::span<const std::string_view> Category2Operators();

// Bands, as an index into the band table; kNoBand for none.
inline constexpr int kNoBand = -1;
// The band of a QSO's first field: a frequency in whole kHz within a band,
// or a band designator. kNoBand for a frequency between bands; `numeric` is
// set when the field is a frequency or designator at all.
int BandOfFrequency(std::string_view field, bool& numeric);
// The band of a frequency in whole kHz; kNoBand for one between bands.
int BandOfKhz(std::uint64_t khz);
// The band that a CATEGORY-BAND: value (or a 2.0 band category) names;
// kNoBand for ALL and the like, and for an unknown value.
int BandOfCategory(std::string_view value);
std::string_view BandName(int band);
std::span<const std::string_view> BandDesignators();

// The second QSO field's index into QsoModes(); -1 for none.
int QsoMode(std::string_view field);
std::span<const std::string_view> QsoModes();
// The QSO modes (a bit for each index of QsoModes) that a CATEGORY-MODE:
// value (or a 2.0 mode category) admits; all for MIXED and for an unknown
// value.
unsigned ModesOfCategory(std::string_view value);

} // namespace rules

} // namespace cabrillo
