/*
 * Checks how the application object shows failures, ends its loop and opens message boxes. Most
 * tests throw inside TApplication::Guard, or let an event handler throw, and then compare m_boxes,
 * where the fixture collects the requested boxes, with the expected kind, caption and text. The
 * termination tests follow the mark that Terminated() reports until Run() returns and clears it.
 * The parameterised test sets an empty handler so that a real QMessageBox opens, and inspects it
 * from a timer callback while ShowMessageBox is still waiting.
 */
#include "conversion/Interrupted.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "platform/IoError.h"
#include "tests/gui-qt/ProgramFixture.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {
const QString kTitle = QStringLiteral("Razidediz UNIX->DOS");

// An object whose event handling fails, bypassing every handler's guard.
class FailingObject : public QObject {
public:
    // Throws for the plain User type that the test posts and leaves other events to QObject.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("Escaped the handler");
        }
        return QObject::event(event);
    }
};
} // namespace

using ApplicationErrorDisplayTest = ProgramFixture;

// The cases fit one comparison: a full stop is added when the last byte, read as unsigned, is
// above '.' (0x2E). So "dash-" (0x2D) stays as it is while "slash/" (0x2F) gains one, and even '?'
// (0x3F) does. Read as a signed char, the 0x82 that ends "źródłowe" would be negative and lose its
// stop. An empty message stays empty.
TEST_F(ApplicationErrorDisplayTest, FailureLeavingHandlerIsShownWithTitleAndFullStopRule) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"File not found", "File not found."},
        {"Brak katalogu z plikami do konwersji!", "Brak katalogu z plikami do konwersji!"},
        {"Why?", "Why?."},
        {"", ""},
        {"Done.", "Done."},
        {"ends with a space ", "ends with a space "},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"colon:", "colon:."},
        {"digit 9", "digit 9."},
        {"Pliki źródłowe", "Pliki źródłowe."}, // last byte 0x82
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The fixture's list spans the whole loop; left uncleared, the second case would find two
        // boxes.
        m_boxes.clear();
        TApplication::Guard([&c] { throw std::runtime_error(c.message); });
        const std::vector<MessageBoxRequest> expected{
            {MessageBoxRequest::Kind::ErrorBox, kTitle, QString::fromStdString(c.shown)}};
        EXPECT_EQ(m_boxes, expected);
    }
}

TEST_F(ApplicationErrorDisplayTest, IoErrorAndUnknownFailuresAreShownToo) {
    TApplication::Guard([] { throw platform::IoError(2); });
    // This text ends with ')' (0x29), which is below '.', so no full stop follows it.
    TApplication::Guard([] { throw platform::IoError(1036); });
    // An int is no std::exception, so Guard needs a catch-all to turn it into a box.
    TApplication::Guard([] { throw 42; });
    const std::vector<MessageBoxRequest> expected{
        {MessageBoxRequest::Kind::ErrorBox, kTitle, QStringLiteral("File not found.")},
        {MessageBoxRequest::Kind::ErrorBox, kTitle,
         QStringLiteral("I/O error 1036 (File name too long)")},
        {MessageBoxRequest::Kind::ErrorBox, kTitle, QStringLiteral("Unknown failure.")}};
    EXPECT_EQ(m_boxes, expected);
}

TEST_F(ApplicationErrorDisplayTest, FailureEscapingAnEventIsShownByTheDispatchAndLoopGoesOn) {
    FailingObject failing;
    bool laterEventHandled = false;
    // The event queue owns the posted event and deletes it. The flag is queued after it, so
    // finding the flag set shows that the throw did not end the processing.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    Queue([&laterEventHandled] { laterEventHandled = true; });
    TApplication::ProcessMessages();

    const std::vector<MessageBoxRequest> expected{
        {MessageBoxRequest::Kind::ErrorBox, kTitle, QStringLiteral("Escaped the handler.")}};
    EXPECT_EQ(m_boxes, expected);
    EXPECT_TRUE(laterEventHandled);
}

using EventPumpTest = ProgramFixture;

// The second handler is queued while the first one runs, and a single ProcessMessages call must
// still reach it before returning.
TEST_F(EventPumpTest, HandlesEventsPostedMeanwhileAndReturns) {
    std::vector<int> handled;
    Queue([&handled] {
        handled.push_back(1);
        Queue([&handled] { handled.push_back(2); });
    });
    TApplication::ProcessMessages();
    EXPECT_EQ(handled, (std::vector<int>{1, 2}));
}

using ApplicationTerminationTest = ProgramFixture;

TEST_F(ApplicationTerminationTest, RequestReturnsAtOnceAndCountsWhenTaken) {
    TApplication& application = *TApplication::Instance();
    // Terminate only leaves a request: the mark is still unset here and appears once
    // ProcessMessages has taken the request.
    TApplication::Terminate();
    EXPECT_FALSE(application.Terminated());
    TApplication::ProcessMessages();
    EXPECT_TRUE(application.Terminated());
    // The loop sees the mark and ends without waiting for anything.
    EXPECT_EQ(application.Run(), 0);
    // Run clears the mark on its way out and leaves Form1 null, so nothing after it may use the
    // window.
    EXPECT_FALSE(application.Terminated());
    EXPECT_EQ(Form1, nullptr);
}

// A run stopped by a request to stop shows no box: no one may be there to
// close it. The program ends instead.
TEST_F(ApplicationTerminationTest, InterruptedRunShowsNoBoxAndEndsTheProgram) {
    TApplication& application = *TApplication::Instance();
    // Unlike Terminate, this sets the mark before Guard returns, with no event processing in
    // between.
    TApplication::Guard([] { throw conversion::Interrupted(SIGTERM); });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(application.Run(), 0);
    EXPECT_FALSE(application.Terminated());
}

// The real boxes, answered by pressing their button.
class SystemMessageBoxTest : public ProgramFixture,
                             public ::testing::WithParamInterface<MessageBoxRequest::Kind> {};

TEST_P(SystemMessageBoxTest, ShowsCaptionTextIconOneOkButtonModalToTheApplication) {
    // With an empty handler, ShowMessageBox opens a real box instead of recording the request.
    TApplication::SetMessageBoxHandler({});
    // The main window has to be active beforehand, because the last check expects activation to
    // return to it.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    // A file's name may look like markup: the box shows it as it is, on its
    // lines.
    const MessageBoxRequest request{
        GetParam(), QStringLiteral("Caption"),
        QStringLiteral("Cannot open file /logs/<b>sp9xyz</b> &amp; co.log.\nThe next line")};

    // Filled in while the box is open and checked after it has closed. The starting values are
    // ones that the checks reject, such as hasParent true and offCentre -1, so a value that was
    // never recorded cannot pass.
    struct Seen {
        bool shown = false;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString iconName; // what a screen reader reads for the icon
        QString textRead; // what a screen reader reads for the text
        QStringList buttons;
        bool okIsDefaultAndEscape = false;
        Qt::WindowModality modality = Qt::NonModal;
        bool hasParent = true;
        bool mainWindowBlocked = false;
        bool modalWidget = false;
        int offCentre = -1;
    } seen;
    // Has to be set up before ShowMessageBox, which blocks until the box closes; the callback
    // fires from the event loop that runs meanwhile.
    QTimer::singleShot(0, Form1, [&seen] {
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(window);
                candidate && window->isVisible()) {
                box = candidate;
            }
        }
        if (!box) {
            return;
        }
        seen.shown = true;
        seen.modalWidget = QApplication::activeModalWidget() == box;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // Qt gives the label holding the box's text this object name. Its accessible name shows
        // whether markup in the text is also read out literally.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
            seen.textRead = face != nullptr ? face->text(QAccessible::Name) : QString();
        }
        // The icon's label is recognised by having a pixmap, which the text label lacks.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
                seen.iconName = face != nullptr ? face->text(QAccessible::Name) : QString();
            }
        }
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
        }
        // The size is tested first, so front() is not reached here on an empty list.
        seen.okIsDefaultAndEscape = box->buttons().size() == 1 &&
                                    box->defaultButton() == box->buttons().front() &&
                                    box->escapeButton() == box->buttons().front();
        seen.modality = box->windowModality();
        seen.hasParent = box->parentWidget() != nullptr;
        seen.offCentre =
            (box->frameGeometry().center() - box->screen()->geometry().center()).manhattanLength();
        // A click on the main window does not get through meanwhile.
        int clicks = 0;
        // The box is the connection's context, so the connection goes when the box is destroyed
        // and does not stay on Button4.
        QObject::connect(Form1->Button4, &QPushButton::clicked, box, [&clicks] { ++clicks; });
        // Through the window system, where modality applies.
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                          Form1->Button4->geometry().center());
        // Delivers what the click has queued, so that a click getting through is counted before
        // the counter is read.
        QApplication::processEvents();
        seen.mainWindowBlocked = clicks == 0;
        // Closes the box and lets ShowMessageBox return, so it comes after everything that reads
        // the box.
        box->buttons().front()->click();
    });
    TApplication::ShowMessageBox(request);

    ASSERT_TRUE(seen.shown) << "no message box was shown";
    EXPECT_EQ(seen.caption, request.caption);
    EXPECT_EQ(seen.text, request.text);
    EXPECT_EQ(seen.textRead, request.text);
    // ErrorBox and ErrorDialog share the critical icon; only InformationBox differs.
    EXPECT_EQ(seen.icon, GetParam() == MessageBoxRequest::Kind::InformationBox
                             ? QMessageBox::Information
                             : QMessageBox::Critical);
    EXPECT_EQ(seen.iconName, GetParam() == MessageBoxRequest::Kind::InformationBox
                                 ? QStringLiteral("Informacja")
                                 : QString::fromUtf8("Błąd"));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(seen.okIsDefaultAndEscape);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_FALSE(seen.hasParent);
    EXPECT_TRUE(seen.modalWidget);
    // The distance adds up both axes, and one pixel is left for rounding: centres (959,540) and
    // (960,540) give 1 and pass, while (959,539) gives 2 and fails.
    EXPECT_LE(seen.offCentre, 1) << "frame not centred on the screen";
    // A Manhattan length is never negative, so this fails only for the initial -1, which the upper
    // bound would let through.
    EXPECT_GE(seen.offCentre, 0);
    EXPECT_TRUE(seen.mainWindowBlocked);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1)) << "the window active before is active again";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SystemMessageBoxTest,
                         ::testing::Values(MessageBoxRequest::Kind::ErrorBox,
                                           MessageBoxRequest::Kind::InformationBox,
                                           MessageBoxRequest::Kind::ErrorDialog));

// Opens a folder that vanished after it was listed, and expects one error box under the
// application's title with the current folder unchanged.
TEST_F(ApplicationErrorDisplayTest, FailureInForm2IsCaptionedWithTheApplicationTitle) {
    const std::string folder = MakeFolder("parent");
    MakeFolder("parent/gone");
    Form2->ShowWindow();
    Form2->DirectoryListBox1->SetDirectory(folder);
    int row = -1;
    for (int i = 0; i < Form2->DirectoryListBox1->count(); ++i) {
        if (Form2->DirectoryListBox1->ItemPath(i) == folder + "/gone") {
            row = i;
        }
    }
    ASSERT_NE(row, -1);
    // Removed only after SetDirectory has listed it, so the row is still there to open.
    std::filesystem::remove(folder + "/gone");
    Form2->DirectoryListBox1->setCurrentRow(row);
    // Drops boxes from the steps above, so the count below belongs to the key press alone.
    m_boxes.clear();
    QTest::keyClick(Form2->DirectoryListBox1, Qt::Key_Return);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].kind, MessageBoxRequest::Kind::ErrorBox);
    EXPECT_EQ(m_boxes[0].caption, kTitle);
    // Only the closing full stop is checked, not the wording of the failure.
    EXPECT_TRUE(m_boxes[0].text.endsWith(u'.')) << m_boxes[0];
    EXPECT_EQ(Form2->CurrentFolder(), folder);
}
