/*
 * Checks the whole text that WithRefusedLogs builds from a message, a count of refused logs, the
 * findings to show, the total of errors and a folder. With no refused logs the message comes back
 * unchanged; otherwise a count, the findings, any remainder and the command that shows everything
 * follow it.
 */
#include "display/RefusedLogsText.h"

#include "display/ShellQuote.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kMessage = "Wszystkie pliki poprawione!";

std::vector<display::ShownFinding> Findings(std::size_t count) {
    std::vector<display::ShownFinding> findings;
    for (std::size_t i = 0; i < count; ++i) {
        findings.push_back(
            {std::string("n").append(std::to_string(i)).append(".log"), i + 1, "no CALLSIGN: line"});
    }
    return findings;
}

TEST(RefusedLogsTextTest, CountsTheRefusedLogsShowsTheFirstErrorsAndHowToSeeAllInPolish) {
    // The spaces make quoting matter in the command; the expected text takes its quoting from
    // ShellQuoted itself.
    const std::string folder = "/home/sp9xyz/logi z zawodów";
    const std::string seeAll = "\nWszystkie błędy i ostrzeżenia pokaże polecenie:\n"
                               "razidediz-convert --validate " +
                               display::ShellQuoted(folder);
    const std::string five = "\nn0.log, wiersz 1: no CALLSIGN: line"
                             "\nn1.log, wiersz 2: no CALLSIGN: line"
                             "\nn2.log, wiersz 3: no CALLSIGN: line"
                             "\nn3.log, wiersz 4: no CALLSIGN: line"
                             "\nn4.log, wiersz 5: no CALLSIGN: line";
    struct Case {
        std::size_t logs;
        std::size_t shown;
        // The total includes the findings shown.
        std::uint64_t errors;
        std::string expected;
    };
    // The remainder is errors less shown: 8 - 5 = 3, 6 - 5 = 1, 30 - 5 = 25. The counts also cover
    // the Polish plural forms: 3 and 22 take "dzienniki", but 12 takes "dzienników".
    const Case cases[] = {
        {0, 0, 0, kMessage},
        {1, 1, 1,
         std::string(kMessage) +
             "\nRobot zawodów odrzuciłby 1 dziennik z powodu błędów:"
             "\nn0.log, wiersz 1: no CALLSIGN: line" +
             seeAll},
        {3, 5, 8,
         std::string(kMessage) + "\nRobot zawodów odrzuciłby 3 dzienniki z powodu błędów:" + five +
             "\n... i jeszcze 3 błędy." + seeAll},
        {12, 5, 6,
         std::string(kMessage) + "\nRobot zawodów odrzuciłby 12 dzienników z powodu błędów:" +
             five + "\n... i jeszcze 1 błąd." + seeAll},
        {22, 5, 30,
         std::string(kMessage) + "\nRobot zawodów odrzuciłby 22 dzienniki z powodu błędów:" +
             five + "\n... i jeszcze 25 błędów." + seeAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logs);
        EXPECT_EQ(display::WithRefusedLogs(kMessage, c.logs, Findings(c.shown), c.errors, folder),
                  c.expected);
    }
}

} // namespace
