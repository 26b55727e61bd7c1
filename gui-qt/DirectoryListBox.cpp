#include "gui-qt/DirectoryListBox.h"

#include "conversion/IoError.h"
#include "gui-qt/Application.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/PathText.h"
#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/PathSeparator.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndent = 8;
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
// WCAG's least contrast for text.
constexpr double kMinimumTextContrast = 4.5;
// A flat list shows depth by indentation only; a screen reader says it from
// each item's description ("level 2 of 3"), counted from the root as 1.
constexpr const char* kLevelDescription = "level %1 of %2";

// Draws each item indented by its depth below the root, at the list's fixed
// item height.
class FolderItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(indented.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(size.width() + Indent(index));
        size.setHeight(kItemHeight);
        return size;
    }

private:
    static int Indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kIndent; }
};

// A root ("/", "C:\\") ends with the separator, so below it none is added.
std::string ChildPath(const std::string& folder, const std::string& name) {
    const char separator = platform::PathSeparator();
    return !folder.empty() && folder.back() == separator ? folder + name
                                                         : folder + separator + name;
}

// The folder above `folder`; a root ("/", "C:\\") is its own.
std::string ParentPath(const std::string& folder) {
    const char separator = platform::PathSeparator();
    const std::size_t rootSize = folder.find(separator) + 1;
    const std::size_t last = folder.rfind(separator);
    return last == std::string::npos || last < rootSize ? folder.substr(0, rootSize)
                                                        : folder.substr(0, last);
}

// The refusals that mean the folder is no longer there (deleted, or a file
// now stands in its place or in one of its parents'), as opposed to one the
// user cannot enter.
bool IsGone(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FolderItemDelegate(this));
    setIconSize(QSize(kItemHeight - 2, kItemHeight - 2));
    // The current folder is always highlighted, so its name must read on the
    // highlight: a highlight too light for its text darkens, one too dark
    // lightens, keeping its hue.
    QPalette highlight = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        highlight.setColor(group, QPalette::Highlight,
                           ReadableOn(highlight.color(group, QPalette::Highlight),
                                      highlight.color(group, QPalette::HighlightedText),
                                      kMinimumTextContrast));
    }
    setPalette(highlight);
    // Only the user moves the highlight while signals are on: a rebuild
    // highlights the current folder with them blocked.
    connect(this, &QListWidget::currentRowChanged, this, &DirectoryListBox::HighlightChanged);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        TApplication::Guard([this, row = index.row()] { OpenItem(row); });
    });
}

void DirectoryListBox::InitDirectory(const std::string& folder) {
    m_folder = folder;
}

void DirectoryListBox::SetVolumes(const std::vector<platform::Volume>& volumes) {
    m_volumes = volumes;
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
}

std::string DirectoryListBox::Drive() const {
    const int index = platform::FindVolume(m_volumes, m_folder);
    return index < 0 ? std::string() : m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

void DirectoryListBox::SetDirectory(const std::string& path) {
    if (path == m_folder) {
        return;
    }
    Enter(path);
}

void DirectoryListBox::SetDrive(const std::string& mountPoint) {
    const bool sameDrive = mountPoint == Drive();
    if (sameDrive) {
        std::string resolved;
        if (!IsGone(platform::ResolveFolder(m_folder, resolved))) {
            return;
        }
    }
    EnterDrive(mountPoint, sameDrive ? m_folder : m_volumeFolders.CurrentFolderOf(mountPoint));
}

void DirectoryListBox::Update() {
    std::vector<std::string> subfolders;
    if (!m_folder.empty()) {
        ThrowIfFailed(platform::ListSubfolders(m_folder, subfolders));
    }
    Rebuild(subfolders);
    if (m_onChange) {
        m_onChange();
    }
}

// A drive's current folder may have been deleted since it was recorded (the
// start-up folder too); the drive is then entered at the nearest folder above
// it that is still there, at worst its mount point, so that no drive is shut
// off for the rest of the session by one vanished folder.
void DirectoryListBox::EnterDrive(const std::string& mountPoint, std::string path) {
    std::string folder;
    int status = platform::ResolveFolder(path, folder);
    while (IsGone(status) && path.size() > mountPoint.size()) {
        path = ParentPath(path);
        status = platform::ResolveFolder(path, folder);
    }
    ThrowIfFailed(status);
    EnterResolved(std::move(folder));
}

void DirectoryListBox::Enter(const std::string& path) {
    std::string folder;
    ThrowIfFailed(platform::ResolveFolder(path, folder));
    EnterResolved(std::move(folder));
}

void DirectoryListBox::EnterResolved(std::string folder) {
    std::vector<std::string> subfolders;
    ThrowIfFailed(platform::ListSubfolders(folder, subfolders));
    m_folder = std::move(folder);
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
    Rebuild(subfolders);
    if (m_onChange) {
        m_onChange();
    }
}

void DirectoryListBox::OpenItem(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    SetDirectory(ItemPath(row));
}

std::string DirectoryListBox::ItemPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry == nullptr ? std::string() : entry->data(kPathRole).toByteArray().toStdString();
}

void DirectoryListBox::Rebuild(const std::vector<std::string>& subfolders) {
    const QSignalBlocker quiet(this);
    clear();
    if (m_folder.empty()) {
        return;
    }
    // The tree starts at the root of the current folder's drive, the mount
    // point of its volume, so no item leads off the drive; without a known
    // volume, at the folder's path up to its first separator ("/", "C:\\").
    const char separator = platform::PathSeparator();
    const std::string drive = Drive();
    const std::string root =
        drive.empty() ? m_folder.substr(0, m_folder.find(separator) + 1) : drive;
    AddItem(root, root, 0, true);
    int level = 1;
    std::size_t start = !root.empty() && root.back() == separator ? root.size() : root.size() + 1;
    while (start < m_folder.size()) {
        std::size_t end = m_folder.find(separator, start);
        if (end == std::string::npos) {
            end = m_folder.size();
        }
        AddItem(m_folder.substr(0, end), m_folder.substr(start, end - start), level++, true);
        start = end + 1;
    }
    const int currentRow = count() - 1;
    for (const std::string& name : subfolders) {
        AddItem(ChildPath(m_folder, name), name, level, false);
    }
    const int levels = subfolders.empty() ? level : level + 1;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        entry->setData(Qt::AccessibleDescriptionRole, QString::fromLatin1(kLevelDescription)
                                                          .arg(entry->data(kLevelRole).toInt() + 1)
                                                          .arg(levels));
    }
    setCurrentRow(currentRow);
}

void DirectoryListBox::AddItem(const std::string& path, const std::string& name, int level,
                               bool open) {
    auto* entry = new QListWidgetItem(
        style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon),
        PathText(name), this);
    // The list cuts a long name short; the tool tip shows it whole.
    entry->setToolTip(PathText(name));
    entry->setData(kPathRole, QByteArray::fromStdString(path));
    entry->setData(kLevelRole, level);
}

void DirectoryListBox::HighlightChanged(int row) {
    if (row >= 0) {
        TApplication::Guard([this] {
            if (m_onClick) {
                m_onClick();
            }
        });
    }
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TApplication::Guard([this] { OpenItem(currentRow()); });
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
