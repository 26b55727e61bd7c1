#include "gui-qt/Unit1.h"

#include "conversion/ConvertFolder.h"
#include "conversion/SkippedNames.h"
#include "display/SkippedFilesText.h"
#include "display/VersionText.h"
#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/TProgressBar.h"
#include "gui-qt/Unit2.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <string>

TForm1* Form1 = nullptr;

namespace {
constexpr const char* kCaption = "Razidediz UNIX -> DOS";
constexpr const char* kConvertCaption = "Konwertuj";
constexpr const char* kEndCaption = "Koniec";
constexpr const char* kChooseCaption = "Wybierz";
constexpr const char* kSourceFilesCaption = "Pliki źródłowe";

constexpr const char* kNoFolderMessage = "Brak katalogu z plikami do konwersji!";
constexpr const char* kErrorDialogCaption = "Error";
constexpr const char* kAllConvertedMessage = "Wszystkie pliki poprawione!";
constexpr const char* kInformationCaption = "Informacja";

constexpr int kClientWidth = 459;
constexpr int kClientHeight = 102;

constexpr const char* kWindowFontFamily = "MS Sans Serif";
constexpr int kWindowFontPixels = 8;
constexpr int kButtonFontPixels = 11;
constexpr const char* kVersionFontFamily = "Arial";
constexpr int kVersionFontPixels = 9;
const QColor kNavy(0, 0, 128);
// WCAG's least contrast for text.
constexpr double kMinimumTextContrast = 4.5;

// Single fixed border with system menu (and its close button) and minimise,
// no maximise.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QFont SizedFont(const char* family, int pixels) {
    QFont font(Text(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QFont ButtonFont() {
    QFont font = SizedFont(kWindowFontFamily, kButtonFontPixels);
    font.setBold(true);
    return font;
}

template <class Widget> Widget* Place(Widget* widget, const char* name, const QRect& rect) {
    widget->setObjectName(Text(name));
    widget->setGeometry(rect);
    return widget;
}

// During a run the controls that could start another run or change Form2's
// folder and list are off; "Koniec" and closing stay available.
class RunLock {
public:
    explicit RunLock(TForm1& form) : m_form(form), m_focus(form.focusWidget()) {
        m_form.Button1->setEnabled(false);
        m_form.Button4->setEnabled(false);
        Form2->SetLocked(true);
    }
    ~RunLock() {
        Form2->SetLocked(false);
        m_form.Button1->setEnabled(true);
        m_form.Button4->setEnabled(true);
        // Disabling moved the focus on; give it back.
        if (m_focus && m_focus->isEnabled()) {
            m_focus->setFocus();
        }
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    TForm1& m_form;
    QPointer<QWidget> m_focus;
};
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(kCaption));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SizedFont(kWindowFontFamily, kWindowFontPixels));
    // The active window border's colour: Qt's palette has no such role; its
    // frame shade Mid is what styles draw window borders with.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Active, QPalette::Mid));
    setPalette(background);
    setAutoFillBackground(true);

    Button1 = Place(new QPushButton(Text(kConvertCaption), this), "Button1", {248, 64, 105, 25});
    Button3 = Place(new QPushButton(Text(kEndCaption), this), "Button3", {368, 64, 73, 25});
    Label3 = Place(new QLabel(this), "Label3", {336, 2, 114, 11});
    Label1 = Place(new QLabel(Text(kSourceFilesCaption), this), "Label1", {16, 12, 66, 13});
    Button4 = Place(new QPushButton(Text(kChooseCaption), this), "Button4", {368, 24, 73, 25});
    Edit1 = Place(new QLineEdit(this), "Edit1", {16, 28, 337, 21});
    ProgressBar1 = Place(new TProgressBar(this), "ProgressBar1", {0, 91, 459, 11});

    for (QPushButton* button : {Button1, Button3, Button4}) {
        button->setFont(ButtonFont());
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QFont versionFont = SizedFont(kVersionFontFamily, kVersionFontPixels);
    versionFont.setBold(true);
    versionFont.setItalic(true);
    Label3->setFont(versionFont);
    // Navy wherever it reads. Under a dark desktop palette the window border's
    // colour is dark too, and a lighter blue stands in for the navy.
    QPalette navy = Label3->palette();
    navy.setColor(QPalette::WindowText,
                  ReadableOn(kNavy, background.color(QPalette::Window), kMinimumTextContrast));
    Label3->setPalette(navy);
    Edit1->setReadOnly(true);

    setTabOrder(Button1, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Edit1);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Button4Click(); }); });
}

// The window has no maximise button, and its fixed size rules out being
// maximised; a window manager or platform that maximises it all the same is
// answered by putting it back.
void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
}

void TForm1::FormCreate() {
    Edit1->clear();
    ProgressBar1->hide();
    Label3->setText(QString::fromStdString(GetVersionText()));
    Label3->adjustSize();
}

void TForm1::Button1Click() {
    if (Edit1->text().isEmpty()) {
        TApplication::ShowMessageBox({MessageBoxRequest::Kind::ErrorDialog,
                                      Text(kErrorDialogCaption), Text(kNoFolderMessage)});
        return;
    }
    // The path field only decides whether a folder was chosen; the folder
    // itself is the one Form2 has open.
    const std::string folder = Form2->CurrentFolder();
    SkippedNames skipped;
    {
        RunLock lock(*this);
        Form2->RereadFileList();
        const FileNameList& names = Form2->FileNames();
        ProgressBar1->SetMin(0);
        ProgressBar1->SetMax(static_cast<int>(names.Count()) - 1);
        ProgressBar1->show();
        ConvertFolder(folder, names, *ProgressBar1, &TApplication::ProcessMessages, &skipped);
    }
    ProgressBar1->hide();
    const std::string message = WithSkippedFiles(kAllConvertedMessage, skipped.Names());
    TApplication::ShowMessageBox({MessageBoxRequest::Kind::InformationBox,
                                  Text(kInformationCaption), Text(message.c_str())});
}

void TForm1::Button3Click() {
    TApplication::Terminate();
}

void TForm1::Button4Click() {
    Form2->ShowWindow();
}

void TForm1::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(*this);
    }
    QWidget::showEvent(event);
}
