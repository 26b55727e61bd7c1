#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace display {

// An error that the validation found in a converted log, as the information
// box shows it.
struct ShownFinding {
    std::string name; // the log's file name
    std::uint64_t line = 0;
    std::string message;
};

// The information box's text when the logs of a run have errors that a
// contest robot refuses: `message` as it is, then in Polish how many logs a
// robot would refuse, the first errors (`first`, of `errors` in all), and
// how to see all of them, with the tool and the folder as a shell reads them:
//   Wszystkie pliki poprawione!
//   Robot zawodów odrzuciłby 2 dzienniki z powodu błędów:
//   a.log, wiersz 1: no CALLSIGN: line
//   b.cbr, wiersz 7: ...
//   ... i jeszcze 3 błędy.
//   Wszystkie błędy i ostrzeżenia pokaże polecenie:
//   razidediz-convert --validate /home/sp9xyz/logs
// With no refused log, `message` alone. UTF-8, as the names are.
std::string WithRefusedLogs(const std::string& message, std::size_t refusedLogs,
                            const std::vector<ShownFinding>& first, std::uint64_t errors,
                            const std::string& folder);

// Errors shown before the rest are only counted.
inline constexpr std::size_t kFindingsShown = 5;

} // namespace display
