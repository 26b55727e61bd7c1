#include "gui-qt/Unit2.h"

#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/FocusRing.h"
#include "gui-qt/PathText.h"
#include "gui/WindowTexts.h"

#include <QCloseEvent>
#include <QWindow>

TForm2* Form2 = nullptr;

namespace {

constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kFontPixelSize = 11; // height -11: 8 points at 96 dots per inch
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 332;

// Sized in pixels, not points, so that the text keeps its proportion to the controls, whose
// geometry is in pixels too.
QFont DesignFont(bool bold) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(kFontPixelSize);
    font.setBold(bold);
    return font;
}

// The parent takes ownership, so the plain pointers kept in the members are never deleted by hand.
template <class Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Labels size themselves to their text from their designed corner, so a
// substitute for the designed font never clips them.
QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                   int width, int height) {
    auto* label = Place<QLabel>(parent, name, left, top, width, height);
    label->setText(QString::fromLatin1(text));
    // Measured after setText, as the hint depends on the text. The designed size is a minimum: a
    // label designed 37 wide whose text needs 45 becomes 45 wide, one that needs 30 stays at 37.
    const QSize needed = label->sizeHint();
    label->resize(std::max(width, needed.width()), std::max(height, needed.height()));
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const char* text, int left, int top,
                         int width, int height) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromLatin1(text));
    button->setFont(DesignFont(true));
    // Neither button is the window's default or cancel button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The label's words, without their colon, name the control for assistive
// technology, and the label points at it (its labelled-by relation).
void NameByLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    QString name = label->text();
    // One trailing colon is dropped, so "Files:" would be announced as "Files"; other text is used
    // unchanged.
    if (name.endsWith(u':')) {
        name.chop(1);
    }
    control->setAccessibleName(name);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromLatin1(gui::kFolderCaption));
    // Single fixed border; title bar with system menu, minimise and maximise.
    // A dialog's type, so that X11 takes the main window as its owner (see
    // SetOwnerWindow); it stays modeless.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(DesignFont(false));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    // The current folder is always highlighted, so its name must read there,
    // as must selected text in the path field.
    setPalette(ReadableHighlight(buttonFace));
    setAutoFillBackground(true);
    // Closing this window never ends the program; the main window's does.
    setAttribute(Qt::WA_QuitOnClose, false);

    CreateControls();
    gui::FolderWindowView& view = *this;
    m_logic = std::make_unique<gui::FolderWindow>(view, DriveComboBox2->Model(),
                                                  DirectoryListBox1->Model(),
                                                  FileListBox1->Model(), TApplication::Services());
    ConnectHandlers();
    m_logic->Create();
}

void TForm2::CreateControls() {
    DirectoryListBox1 = Place<DirectoryListBox>(this, "DirectoryListBox1", 8, 72, 225, 209);
    DriveComboBox2 = Place<DriveComboBox>(this, "DriveComboBox2", 8, 304, 225, 19);
    Button1 = PlaceButton(this, "Button1", gui::kSelectCaption, 240, 296, 97, 28);
    Button2 = PlaceButton(this, "Button2", gui::kAbortCaption, 344, 296, 99, 28);
    FileListBox1 = Place<FileListBox>(this, "FileListBox1", 240, 72, 201, 217);
    Edit1 = Place<QLineEdit>(this, "Edit1", 8, 24, 433, 21);
    Label1 = PlaceLabel(this, "Label1", gui::kSelectedFolderCaption, 8, 8, 74, 13);
    Label2 = PlaceLabel(this, "Label2", gui::kFoldersCaption, 8, 56, 37, 13);
    Label3 = PlaceLabel(this, "Label3", gui::kFilesCaption, 240, 56, 24, 13);
    Label4 = PlaceLabel(this, "Label4", gui::kDriveCaption, 8, 288, 28, 13);

    // Each call puts its second control directly behind its first, so the five calls form one
    // chain and must stay in this order.
    setTabOrder(DirectoryListBox1, DriveComboBox2);
    setTabOrder(DriveComboBox2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, FileListBox1);
    setTabOrder(FileListBox1, Edit1);

    NameByLabel(Label1, Edit1);
    NameByLabel(Label2, DirectoryListBox1);
    NameByLabel(Label3, FileListBox1);
    NameByLabel(Label4, DriveComboBox2);
    new FocusRing(*this);
}

// Input reaches the lists' handlers through the guarded entries of their
// controls, the buttons' here.
void TForm2::ConnectHandlers() {
    // Naming this window as the context ends the connection when it is destroyed, so the captured
    // pointer is not used afterwards.
    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { m_logic->Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { m_logic->Button2Click(); }); });
}

void TForm2::SetOwnerWindow(QWidget& owner) {
    // A widget parent would make the main window own this one; the windows'
    // lives are the application object's. The native windows are made now,
    // so that the window system knows the relation before the first showing.
    owner.winId();
    winId();
    windowHandle()->setTransientParent(owner.windowHandle());
}

// The logic holds paths as std::string, the widgets as QString; PathBytes and PathText convert
// between them.
std::string TForm2::PathFieldText() const {
    return PathBytes(Edit1->text());
}

void TForm2::SetPathFieldText(const std::string& text) {
    Edit1->setText(PathText(text));
}

void TForm2::CentreOnDesktop() {
    CentreOnScreen(*this);
}

// Showing comes first because a hidden window cannot be activated; show alone would not bring
// forward a window that is already visible but covered.
void TForm2::ShowInFront() {
    show();
    raise();
    activateWindow();
}

void TForm2::HideWindow() {
    hide();
}

void TForm2::FocusFolderList() {
    DirectoryListBox1->setFocus();
}

void TForm2::LockLists(bool locked) {
    DirectoryListBox1->setEnabled(!locked);
    DriveComboBox2->setEnabled(!locked);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // Accepting a close only hides a window; nothing is destroyed.
    event->accept();
}
