#include "gui-qt/Unit2.h"

#include "display/ShortenPath.h"
#include "gui-qt/Application.h"
#include "gui-qt/CentreOnScreen.h"
#include "gui-qt/FocusRing.h"
#include "gui-qt/PathText.h"
#include "platform/FolderListing.h"
#include "platform/PathSeparator.h"

#include <QCloseEvent>

TForm2* Form2 = nullptr;

namespace {

constexpr const char* kCaption = "Folder or single file selection";
constexpr const char* kSelectText = "Select";
constexpr const char* kAbortText = "Abort";
constexpr const char* kSelectedFolderText = "Selected Folder";
constexpr const char* kFoldersText = "Folders:";
constexpr const char* kFilesText = "Files:";
constexpr const char* kDriveText = "Drive:";
constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kFontPixelSize = 11; // height -11: 8 points at 96 dots per inch
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 332;
constexpr int kHandOverLimit = 65;

QFont DesignFont(bool bold) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(kFontPixelSize);
    font.setBold(bold);
    return font;
}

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
    if (name.endsWith(u':')) {
        name.chop(1);
    }
    control->setAccessibleName(name);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Single fixed border; title bar with system menu, minimise and maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(DesignFont(false));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    // Closing this window never ends the program; the main window's does.
    setAttribute(Qt::WA_QuitOnClose, false);

    CreateControls();
    ConnectHandlers();

    // The folder the program was started in; the lists show it at the first
    // showing. Without one, the drive chooser selects nothing and the user
    // picks a drive.
    if (platform::ResolveFolder(".", m_startupFolder) == 0) {
        DirectoryListBox1->InitDirectory(m_startupFolder);
    }
    TApplication::Guard([this] { FormCreate(); });
}

void TForm2::CreateControls() {
    DirectoryListBox1 = Place<DirectoryListBox>(this, "DirectoryListBox1", 8, 72, 225, 209);
    DriveComboBox2 = Place<DriveComboBox>(this, "DriveComboBox2", 8, 304, 225, 19);
    Button1 = PlaceButton(this, "Button1", kSelectText, 240, 296, 97, 28);
    Button2 = PlaceButton(this, "Button2", kAbortText, 344, 296, 99, 28);
    FileListBox1 = Place<FileListBox>(this, "FileListBox1", 240, 72, 201, 217);
    Edit1 = Place<QLineEdit>(this, "Edit1", 8, 24, 433, 21);
    Label1 = PlaceLabel(this, "Label1", kSelectedFolderText, 8, 8, 74, 13);
    Label2 = PlaceLabel(this, "Label2", kFoldersText, 8, 56, 37, 13);
    Label3 = PlaceLabel(this, "Label3", kFilesText, 240, 56, 24, 13);
    Label4 = PlaceLabel(this, "Label4", kDriveText, 8, 288, 28, 13);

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

// Input reaches a handler through the guarded entry of its control or here;
// handlers that run nested inside another (the folder list's change inside
// the drive chooser's) pass their failures up to that one.
void TForm2::ConnectHandlers() {
    DriveComboBox2->SetOnChange([this] { DriveComboBox2Change(); });
    DirectoryListBox1->SetOnChange([this] { DirectoryListBox1Change(); });
    DirectoryListBox1->SetOnClick([this] { DirectoryListBox1Click(); });
    FileListBox1->SetOnClick([this] { FileListBox1Click(); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Button2Click(); }); });
}

void TForm2::ShowWindow() {
    if (!m_shownBefore) {
        m_shownBefore = true;
        CentreOnScreen(*this);
        // The start-up drive's selection signals its change like a user's.
        TApplication::Guard([this] {
            DriveComboBox2->ReadDrives();
            DirectoryListBox1->SetVolumes(DriveComboBox2->Volumes());
            DriveComboBox2->SelectDriveOf(m_startupFolder);
        });
        DirectoryListBox1->setFocus();
    }
    show();
    raise();
    activateWindow();
}

std::string TForm2::CurrentFolder() const {
    return DirectoryListBox1->Directory();
}

void TForm2::RereadFileList() {
    FileListBox1->Update();
}

const FileNameList& TForm2::FileNames() const {
    return *FileListBox1;
}

void TForm2::SetLocked(bool locked) {
    DirectoryListBox1->setEnabled(!locked);
    DriveComboBox2->setEnabled(!locked);
}

void TForm2::SetHandOverField(QLineEdit* field) {
    m_handOverField = field;
}

void TForm2::FormCreate() {
    Edit1->clear();
}

void TForm2::DriveComboBox2Change() {
    DirectoryListBox1->SetDrive(DriveComboBox2->Drive());
    DirectoryListBox1->Update();
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
}

void TForm2::DirectoryListBox1Change() {
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
    Edit1->setText(PathText(DirectoryListBox1->Directory()));
}

// Moving the highlight opens nothing: the field shows the open folder.
void TForm2::DirectoryListBox1Click() {
    Edit1->setText(PathText(DirectoryListBox1->Directory()));
}

// The file list is for viewing only.
void TForm2::FileListBox1Click() {
    FileListBox1->ClearHighlight();
    DirectoryListBox1->setFocus();
}

void TForm2::Button1Click() {
    const QString text = Edit1->text();
    if (m_handOverField != nullptr) {
        const std::string shortened =
            ShortenPath(PathBytes(text), kHandOverLimit, platform::PathSeparator());
        m_handOverField->setText(PathText(shortened));
        m_handOverField->setToolTip(text);
    }
    hide();
}

void TForm2::Button2Click() {
    hide();
}

void TForm2::closeEvent(QCloseEvent* event) {
    // Accepting a close only hides a window; nothing is destroyed.
    event->accept();
}
