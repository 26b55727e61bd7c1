/*
 * Drives gui::Guard with callables that throw and checks what reaches the user through a
 * RecordingShell. An ordinary failure must give one error box, while a request to stop must end
 * the program without one. A box that fails in turn must not let an exception out of Guard.
 */
#include "gui/ErrorDisplay.h"
#include "conversion/Interrupted.h"
#include "platform/IoError.h"
#include "tests/gui/RecordingViews.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

TEST(ErrorDisplayTest, FailuresAreShownInTheErrorBoxWithTheFullStopRule) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string shown;
    };
    // A full stop is added unless the text is empty or ends in an exclamation mark; a question
    // mark still gets one, so "Why?" becomes "Why?.".
    const Case cases[] = {
        {"no stop yet", [] { throw std::runtime_error("File not found"); }, "File not found."},
        {"exclamation", [] { throw std::runtime_error("Brak!"); }, "Brak!"},
        {"question", [] { throw std::runtime_error("Why?"); }, "Why?."},
        {"empty", [] { throw std::runtime_error(""); }, ""},
        {"byte 0x80 or more", [] { throw std::runtime_error("Pliki źródłowe"); },
         "Pliki źródłowe."},
        {"IoError", [] { throw platform::IoError(2); }, "File not found."},
        {"not a std::exception", [] { throw 42; }, "Unknown failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallLog log;
        RecordingShell shell(log);
        gui::Guard(shell, c.fail);
        // Fatal on purpose, since the lines below index boxes[0].
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].kind, gui::MessageBox::Kind::ErrorBox);
        EXPECT_EQ(shell.boxes[0].caption, "Title");
        EXPECT_EQ(shell.boxes[0].text, c.shown);
    }
}

TEST(ErrorDisplayTest, RequestToStopEndsTheProgramWithoutABox) {
    CallLog log;
    RecordingShell shell(log);
    gui::Guard(shell, [] { throw conversion::Interrupted(SIGINT); });
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(log.calls, std::vector<std::string>{"end for interruption"});
}

TEST(ErrorDisplayTest, ABoxThatFailsItselfGoesNoFurther) {
    CallLog log;
    RecordingShell shell(log);
    shell.failBoxes = true;
    bool after = false;
    gui::Guard(shell, [] { throw std::runtime_error("File not found"); });
    // Reached only if the first Guard returned normally, and it shows that a later action still
    // runs.
    gui::Guard(shell, [&after] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_TRUE(shell.boxes.empty());
}
