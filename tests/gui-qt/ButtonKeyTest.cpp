/*
 * Presses the buttons of Form1 and Form2 with Enter, keypad Enter and Space, and judges each press
 * by its effect: a recorded message box, a window shown or hidden, or the path in Form1's Edit1.
 * PressOn sends a key to the button widget itself, while PressIn and SendHeldKeyRepeats go through
 * the QWindow, where the focus decides who receives it. The inherited m_boxes collects the box
 * requests and has to be cleared between presses that are judged separately. The last test takes
 * the recording handler away so that a real modal box opens, and works on that box from a timer.
 */
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "tests/gui-qt/ProgramFixture.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

const MessageBoxRequest kNoFolderDialog{MessageBoxRequest::Kind::ErrorDialog,
                                        QStringLiteral("Error"),
                                        QStringLiteral("Brak katalogu z plikami do konwersji!")};

// `name` only labels failures. Qt has separate codes for the main Return key and the keypad's
// Enter, and the keypad one also carries KeypadModifier, so the two need their own entries.
struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key kKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

// Gives `button` the focus and presses `key` on it.
void PressOn(QPushButton* button, const Key& key) {
    button->setFocus();
    // A click is a press and a release. Both are needed, as Qt's buttons act on Space only when it
    // is released.
    QTest::keyClick(button, key.key, key.modifiers);
}

// Presses `key` as the keyboard does, through the window system, on the
// focused control of `window`.
void PressIn(QWidget* window, const Key& key) {
    window->activateWindow();
    // Key events sent to a window reach its focused control only once the window is active. A
    // failed assertion here leaves this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
}

// A key held down: the repeats that the keyboard sends after the first press.
void SendHeldKeyRepeats(QWindow* window, Qt::Key key, int repeats) {
    for (int i = 0; i < repeats; ++i) {
        // One repeat is a release followed by a press, both flagged as auto-repeat, so 3 repeats
        // send 6 events. The last one is a press, which leaves the key down.
        QTest::simulateEvent(window, false, key, Qt::NoModifier, QStringLiteral("\r"), true);
        QTest::simulateEvent(window, true, key, Qt::NoModifier, QStringLiteral("\r"), true);
    }
    // Lets events still in the queue take effect before the caller checks the result.
    QApplication::processEvents();
}

std::vector<QPushButton*> AllButtons() {
    return {Form1->Button1, Form1->Button3, Form1->Button4, Form2->Button1, Form2->Button2};
}

class ButtonKeyTest : public ProgramFixture {
protected:
    // In a dialog, Qt passes Enter to a default button even when the focus is on another control,
    // such as a text field. With both properties off, a button answers Enter only through its own
    // key handling.
    void ExpectNoDefaultButton() {
        for (QPushButton* button : AllButtons()) {
            SCOPED_TRACE(button->window()->objectName().toStdString() + "." +
                         button->objectName().toStdString());
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
};

TEST_F(ButtonKeyTest, EnterKeypadEnterAndSpacePressTheFocusedButtonInBothWindows) {
    const std::string folder = MakeFolder("logs");
    // The rows run in this order in one program: "Konwertuj" comes first, before the "Select" row
    // puts a folder into Edit1, and so expects the missing-folder dialog.
    const struct {
        const char* button;
        std::function<QPushButton*()> find;
        // Runs before each key, not once per button, and undoes what the previous key did.
        // Otherwise Form2 would still be visible from the Return round, and the keypad Enter round
        // would pass without a press.
        std::function<void()> before;
        std::function<void()> expectPressed;
    } buttons[] = {
        {"Konwertuj", [] { return Form1->Button1; }, [] {},
         [this] { EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{kNoFolderDialog}); }},
        {"Wybierz", [] { return Form1->Button4; }, [] { Form2->hide(); },
         [] { EXPECT_TRUE(Form2->isVisible()); }},
        {"Select", [] { return Form2->Button1; },
         [folder] {
             // Emptied so that finding the folder there afterwards proves that this press put it
             // there.
             Form1->Edit1->clear();
             Form2->ShowWindow();
             Form2->DirectoryListBox1->SetDirectory(folder);
         },
         [folder] {
             EXPECT_FALSE(Form2->isVisible());
             EXPECT_EQ(Form1->Edit1->text().toStdString(), folder);
         }},
        {"Abort", [] { return Form2->Button2; },
         [] {
             Form1->Edit1->setText(QStringLiteral("earlier"));
             Form2->ShowWindow();
         },
         [] {
             EXPECT_FALSE(Form2->isVisible());
             EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("earlier"));
         }},
    };
    for (const auto& button : buttons) {
        for (const Key& key : kKeys) {
            SCOPED_TRACE(std::string(button.button) + ", " + key.name);
            button.before();
            // Cleared after `before` and ahead of the press, because the "Konwertuj" row compares
            // the whole vector with exactly one request.
            m_boxes.clear();
            PressOn(button.find(), key);
            button.expectPressed();
            ExpectNoDefaultButton();
        }
    }
}

TEST_F(ButtonKeyTest, HeldEnterPressesTheButtonOnceAndItsRepeatsNothing) {
    // The focus starts on "Konwertuj".
    PressIn(Form1, kKeys[0]);
    // Fatal on purpose: if the first press did nothing, the empty list checked after the repeats
    // would prove nothing.
    ASSERT_EQ(m_boxes, std::vector<MessageBoxRequest>{kNoFolderDialog});

    m_boxes.clear();
    SendHeldKeyRepeats(Form1->windowHandle(), Qt::Key_Return, 3);
    SendHeldKeyRepeats(Form1->windowHandle(), Qt::Key_Enter, 3);

    EXPECT_TRUE(m_boxes.empty());
    ExpectNoDefaultButton();
}

TEST_F(ButtonKeyTest, EnterWithShiftCtrlOrAltPressesNothing) {
    for (const Qt::KeyboardModifier modifier :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        SCOPED_TRACE(modifier);
        PressOn(Form1->Button1, {"Return", Qt::Key_Return, modifier});
    }
    // Nothing clears m_boxes in the loop, so a box from any of the three modifiers is still there
    // to fail this check.
    EXPECT_TRUE(m_boxes.empty());
}

// A Return still held when a box comes up (after "Konwertuj" pressed with
// Enter, or left down in the display server by a test tool) must not close
// the box; a fresh press does.
TEST_F(ButtonKeyTest, MessageBoxOutlastsAHeldEnterAndClosesOnAFreshPress) {
    TApplication::SetMessageBoxHandler({});
    bool shown = false;
    bool openAfterRepeats = false;
    bool closedByFreshPress = false;
    // ShowMessageBox does not return while its box is open, so the checks are queued beforehand
    // and run from the box's own event loop. The test's locals, captured by reference, are still
    // alive then.
    QTimer::singleShot(0, Form1, [&] {
        // QPointer turns null if the box is destroyed, so a box closed and deleted by the repeats
        // counts as not open instead of leaving a dangling pointer.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowActive(box)) {
            return;
        }
        shown = true;
        SendHeldKeyRepeats(box->windowHandle(), Qt::Key_Return, 5);
        openAfterRepeats = box && box->isVisible();
        if (box) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            closedByFreshPress = !box->isVisible();
        }
        if (box && box->isVisible()) {
            box->buttons().front()->click(); // lets the test go on
        }
    });
    TApplication::ShowMessageBox({MessageBoxRequest::Kind::InformationBox,
                                  QStringLiteral("Informacja"),
                                  QStringLiteral("Wszystkie pliki poprawione!")});

    ASSERT_TRUE(shown) << "no active message box";
    EXPECT_TRUE(openAfterRepeats);
    EXPECT_TRUE(closedByFreshPress);
}

} // namespace
