#include "app/window/location_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

#include "recording/drive_list.h"

namespace {

// Every row of a list gets the same height, as in the window's layout.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

void setItemHeight(QListWidget* list, int height) {
    list->setUniformItemSizes(true);
    list->setItemDelegate(new FixedHeightDelegate(height, list));
}

// Absolute, with "/" separators and no trailing one except at a root.
QString cleanAbsolute(const QString& dir) {
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(dir)).absolutePath());
}

// A directory the lists can show: it exists, its entries can be read and, on POSIX, it can be
// entered.
bool isReadableDirectory(const QString& dir) {
    const QFileInfo info(dir);
    const bool enterable = HostPathConvention == PathConvention::Windows || info.isExecutable();
    return info.isDir() && info.isReadable() && enterable;
}

// The drives' roots: the drive letters' on Windows; on POSIX those of the volumes a user may
// keep files on (Qt already leaves out what lies under /dev, /proc and /sys, and volumes of size
// zero; single files bind-mounted over others, as containers do, are no directories).
std::vector<std::string> driveRoots() {
    std::vector<std::string> roots;
    if constexpr (HostPathConvention == PathConvention::Windows) {
        for (const QFileInfo& drive : QDir::drives()) {
            roots.push_back(drive.absoluteFilePath().toStdString());
        }
    } else {
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            const QString root = volume.rootPath();
            if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() &&
                isUserVolume(root.toStdString(), volume.fileSystemType().toStdString())) {
                roots.push_back(root.toStdString());
            }
        }
    }
    return roots;
}

QStringList texts(const std::vector<std::string>& bytes) {
    QStringList list;
    for (const std::string& text : bytes) {
        list.append(QString::fromStdString(text));
    }
    return list;
}

// The absolute path of dir, with symbolic links followed when dir exists.
QString resolvedPath(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? cleanAbsolute(dir) : canonical;
}

// The directories from the root down to dir, dir included.
QStringList pathFromRoot(const QString& dir) {
    QStringList path{dir};
    for (QString parent = QFileInfo(dir).path(); parent != path.first();
         parent = QFileInfo(parent).path()) {
        path.prepend(parent);
    }
    return path;
}

// The name a directory is listed under: the root as written ("/", "c:\"), others by their name.
QString listedName(const QString& dir) {
    const QString name = QFileInfo(dir).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(dir) : name;
}

constexpr int kPathRole = Qt::UserRole;

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    addItems(texts(driveEntries(driveRoots(), HostPathConvention)));
    showDriveOf(QDir::currentPath());
    connect(this, &QComboBox::activated, this, [this] {
        if (drive() != shownDrive_) {
            shownDrive_ = drive();
            emit changed();
        }
    });
}

QString TDriveComboBox::drive() const {
    return currentText();
}

void TDriveComboBox::showDriveOf(const QString& dir) {
    std::vector<std::string> drives;
    for (int i = 0; i < count(); ++i) {
        drives.push_back(itemText(i).toStdString());
    }
    const std::string path = resolvedPath(dir).toStdString();
    const int index = findText(QString::fromStdString(driveOf(path, drives, HostPathConvention)));
    if (index >= 0) {
        setCurrentIndex(index);
        shownDrive_ = drive();
    }
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemHeight(this, 16);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem* item) { open(item); });
    showDirectory(cleanAbsolute(QDir::currentPath()));
}

QString TDirectoryListBox::directory() const {
    return QDir::toNativeSeparators(directory_);
}

bool TDirectoryListBox::setDirectory(const QString& dir) {
    const QString path = cleanAbsolute(dir);
    if (!isReadableDirectory(path) || !QDir::setCurrent(path)) {
        return false;
    }
    showDirectory(path);
    emit changed();
    return true;
}

bool TDirectoryListBox::setDrive(const QString& drive) {
    return setDirectory(QString::fromStdString(driveRoot(drive.toStdString(), HostPathConvention)));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentItem() != nullptr) {
        open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TDirectoryListBox::open(const QListWidgetItem* item) {
    // Copied first: opening rebuilds the list and deletes the item.
    const QString path = item->data(kPathRole).toString();
    setDirectory(path);
}

void TDirectoryListBox::showDirectory(const QString& dir) {
    directory_ = dir;
    clear();
    const QStringList path = pathFromRoot(dir);
    for (int depth = 0; depth < path.size(); ++depth) {
        addDirectory(path[depth], depth, QStyle::SP_DirOpenIcon);
    }
    setCurrentRow(count() - 1);
    const QDir current(dir);
    const auto filters = QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString& name : current.entryList(filters, QDir::Name | QDir::IgnoreCase)) {
        addDirectory(current.filePath(name), path.size(), QStyle::SP_DirClosedIcon);
    }
}

void TDirectoryListBox::addDirectory(const QString& dir, int depth, QStyle::StandardPixmap icon) {
    const QString name = listedName(dir);
    auto* item = new QListWidgetItem(style()->standardIcon(icon), QString(2 * depth, ' ') + name);
    item->setData(kPathRole, dir);
    item->setData(Qt::AccessibleTextRole, name);  // without the indentation
    addItem(item);
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setItemHeight(this, 13);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        selectedSincePress_ = true;
        emit clicked();
    });
    // A click on the entry already selected changes no selection but is a click all the same.
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (!selectedSincePress_) {
            emit clicked();
        }
    });
    setDirectory(QDir::currentPath());
}

QString TFileListBox::directory() const {
    return QDir::toNativeSeparators(directory_);
}

void TFileListBox::setDirectory(const QString& dir) {
    const QString path = cleanAbsolute(dir);
    if (!QDir::setCurrent(path)) {
        return;
    }
    directory_ = path;
    const QSignalBlocker quiet(this);  // re-reading is no click
    fill();
}

void TFileListBox::refresh() {
    const QList<QListWidgetItem*> selected = selectedItems();
    const QString selectedName = selected.isEmpty() ? QString() : selected.first()->text();
    const int scrolled = verticalScrollBar()->value();
    const QSignalBlocker quiet(this);  // re-reading is no click
    fill();
    verticalScrollBar()->setValue(scrolled);
    const QList<QListWidgetItem*> kept =
        findItems(selectedName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!selectedName.isEmpty() && !kept.isEmpty()) {
        setCurrentItem(kept.first());
    }
}

void TFileListBox::fill() {
    // On Windows "*.*" matches every name, with a dot or without, so every file is listed.
    const QStringList names =
        QDir(directory_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    clear();
    addItems(names);
}

QString TFileListBox::fileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return {};
    }
    const QString dir = directory();
    const QString separator = dir.endsWith(QDir::separator()) ? QString() : QDir::separator();
    return dir + separator + selected.first()->text();
}

bool TFileListBox::event(QEvent* event) {
    // Files may have come or gone while the user was in another window.
    if (event->type() == QEvent::WindowActivate) {
        refresh();
    }
    return QListWidget::event(event);
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    selectedSincePress_ = false;
    QListWidget::mousePressEvent(event);
}
