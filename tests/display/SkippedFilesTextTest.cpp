/*
 * Checks the note that WithSkippedFiles adds below a message: no note without names, a singular or
 * plural sentence with them, and a count in place of the names beyond the first few.
 */
#include "display/SkippedFilesText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kMessage = "Wszystkie pliki poprawione!";

std::vector<std::string> Names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(std::string("n").append(std::to_string(i)).append(".log.gz"));
    }
    return names;
}

TEST(SkippedFilesTextTest, NamesTheFirstFewAndCountsTheRestInPolish) {
    const std::string many = std::string(kMessage) +
                             "\nPominięto pliki, które nie są tekstem (bez zmian): n0.log.gz, "
                             "n1.log.gz, n2.log.gz, n3.log.gz, n4.log.gz";
    struct Case {
        std::size_t count;
        std::string expected;
    };
    // Six names are written out in full, so the counted rest starts at 2: seven names give five
    // and "2 pliki". The counts 2 and 22 take "pliki", but 5, 12 and 101 take "plików"; 12 shows
    // that the last digit alone does not decide.
    const Case cases[] = {
        {0, kMessage},
        {1,
         std::string(kMessage) + "\nPominięto plik, który nie jest tekstem (bez zmian): n0.log.gz"},
        {2, std::string(kMessage) +
                "\nPominięto pliki, które nie są tekstem (bez zmian): n0.log.gz, n1.log.gz"},
        {6, many + ", n5.log.gz"},
        {7, many + " i jeszcze 2 pliki"},
        {10, many + " i jeszcze 5 plików"},
        {17, many + " i jeszcze 12 plików"},
        {27, many + " i jeszcze 22 pliki"},
        {106, many + " i jeszcze 101 plików"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(display::WithSkippedFiles(kMessage, Names(c.count)), c.expected);
    }
}

} // namespace
