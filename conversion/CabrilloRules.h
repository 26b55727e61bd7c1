#pragma once

#include <span>
#include <string_view>

namespace conversion {

// What a log robot following Cabrillo 3.0 accepts, as tables
// (conversion/CabrilloRules.cpp holds them; a new tag, category value, band
// or mode is one line there). The validation of logs
// (conversion/LogValidator.h) asks these questions and no others.
//
// Tags and values are compared exactly, letter case included: the
// Cabrillo format writes every tag and every value in capitals (one value
// excepted, see the band table) and allows no other spelling, and a robot
// that compares them exactly, as the conversion compares "QSO;", refuses
// "Qso:". A robot that folds case would accept it, so a log that passes here
// passes either kind.
namespace cabrillo {

// The Cabrillo version that START-OF-LOG: names; robots of 3.0 also take
// logs of 2.0.
enum class Version { V2, V3 };

// Whether `tag` (without its colon) is a tag of a log of `version`: one of
// Cabrillo's, or one that starts with "X-" (which robots ignore).
bool IsKnownTag(std::string_view tag, Version version);

// The tag of a log of `version` closest to `text` (a tag misspelt or in the
// wrong letter case), for the hint "did you mean ...?"; empty when none is
// close.
std::string_view NearestTag(std::string_view text, Version version);

// The values that Cabrillo allows for a header tag that lists them
// (CATEGORY-*, CERTIFICATE); empty for a tag of free text.
std::span<const std::string_view> AllowedValues(std::string_view tag);

// The first QSO field: a frequency in whole kHz, or a band designator.
bool IsFrequency(std::string_view field);
std::span<const std::string_view> BandDesignators();

// The second QSO field.
bool IsQsoMode(std::string_view field);
std::span<const std::string_view> QsoModes();

} // namespace cabrillo

} // namespace conversion
