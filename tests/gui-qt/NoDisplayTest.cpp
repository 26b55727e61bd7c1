#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The windows' program started where no display can be opened: no X11 or
// Wayland display named, or one named that is not there. It says so plainly
// and ends with status 1, as its manual page documents, instead of aborting.
class NoDisplayTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        for (const char* name : kSession) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value != nullptr ? std::optional<std::string>(value)
                                                  : std::nullopt);
            ::unsetenv(name);
        }
        if (GetParam() != nullptr) {
            ::setenv("DISPLAY", GetParam(), 1);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i]) {
                ::setenv(kSession[i], m_saved[i]->c_str(), 1);
            } else {
                ::unsetenv(kSession[i]);
            }
        }
    }

private:
    static constexpr const char* kSession[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                               "XDG_SESSION_TYPE"};
    std::vector<std::optional<std::string>> m_saved;
};

TEST_P(NoDisplayTest, SaysItNeedsADisplayAndEndsWithStatus1) {
    ChildProcess program(RAZIDEDIZ_PROGRAM, {});
    const ChildOutcome outcome = program.Wait();
    EXPECT_EQ(outcome.signal, 0) << "the program aborted";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("razidediz: no graphical display could be opened."),
              std::string::npos)
        << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Sessions, NoDisplayTest,
                         testing::Values(nullptr, ":97"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == nullptr ? "NoneNamed"
                                                                      : "NamedButAbsent");
                         });

} // namespace
