#include "gui-qt/Unit1.h"

#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/FocusRing.h"
#include "gui-qt/PathText.h"
#include "gui-qt/TProgressBar.h"
#include "gui/WindowTexts.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

TForm1* Form1 = nullptr;

namespace {
constexpr int kClientWidth = 459;
constexpr int kClientHeight = 102;

constexpr const char* kWindowFontFamily = "MS Sans Serif";
constexpr int kWindowFontPixels = 8;
constexpr int kButtonFontPixels = 11;
constexpr const char* kVersionFontFamily = "Arial";
constexpr int kVersionFontPixels = 9;
const QColor kNavy(0, 0, 128);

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

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(gui::kMainCaption));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SizedFont(kWindowFontFamily, kWindowFontPixels));
    // The active window border's colour: Qt's palette has no such role; its
    // frame shade Mid is what styles draw window borders with.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Active, QPalette::Mid));
    // Selected text in the path field reads on its highlight.
    background = ReadableHighlight(background);
    setPalette(background);
    setAutoFillBackground(true);

    Button1 = Place(new QPushButton(Text(gui::kConvertCaption), this), "Button1", {248, 64, 105, 25});
    Button3 = Place(new QPushButton(Text(gui::kEndCaption), this), "Button3", {368, 64, 73, 25});
    Label3 = Place(new QLabel(this), "Label3", {336, 2, 114, 11});
    Label1 = Place(new QLabel(Text(gui::kSourceFilesCaption), this), "Label1", {16, 12, 66, 13});
    Button4 = Place(new QPushButton(Text(gui::kChooseCaption), this), "Button4", {368, 24, 73, 25});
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
    // The label's words name the field for assistive technology; the label's
    // name and description say what its bare number is.
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName(Text(gui::kSourceFilesCaption));
    Label3->setAccessibleDescription(Text(gui::kVersionDescription));
    ProgressBar1->setAccessibleName(Text(gui::kProgressName));

    setTabOrder(Button1, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Edit1);
    Button1->setFocus();
    new FocusRing(*this);

    gui::MainWindowView& view = *this;
    m_logic = std::make_unique<gui::MainWindow>(view, ProgressBar1->Model(),
                                                TApplication::Services());
    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { m_logic->Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { m_logic->Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { m_logic->Button4Click(); }); });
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

bool TForm1::PathFieldEmpty() const {
    return Edit1->text().isEmpty();
}

void TForm1::SetPathField(const std::string& text) {
    Edit1->setText(PathText(text));
}

void TForm1::SetPathHint(const std::string& hint) {
    SetFieldPathHint(*Edit1, hint);
}

void TForm1::SetVersionText(const std::string& text) {
    Label3->setText(QString::fromStdString(text));
    Label3->setAccessibleName(Text(gui::kVersionNamePrefix) + Label3->text());
    Label3->adjustSize();
}

void TForm1::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(*this);
    }
    QWidget::showEvent(event);
}
