#pragma once
// The record-file location controls: a drive list, a directory list and a file list. They are
// not tied to each other; the window's handlers tie them.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStyle>

// Windows: the drive letters, shown in lower case ("c:"). Linux: the mounted volumes, "/" first.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent);
    // The selected drive: "c:" on Windows, the volume's root path on Linux.
    QString drive() const;
    // Selects the drive holding dir without raising changed().
    void showDriveOf(const QString& dir);

signals:
    // The user picked another drive.
    void changed();

private:
    QString shownDrive_;  // the drive last shown or picked
};

// The directories on the path from the root to the current directory, then its subdirectories.
// A directory is opened with a double click or the Enter key.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts on the process's working directory.
    explicit TDirectoryListBox(QWidget* parent);
    // Absolute; ends in a separator only at a root.
    QString directory() const;
    // Opens the directory and raises changed(); false, with nothing changed, when it cannot be
    // read.
    bool setDirectory(const QString& dir);
    // Moves to the drive's root ("c:\" on Windows, the volume's root path on Linux); false
    // when it cannot be read.
    bool setDrive(const QString& drive);

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(const QListWidgetItem* item);
    // Fills the list for dir and makes it the list's directory; nothing else.
    void showDirectory(const QString& dir);
    void addDirectory(const QString& dir, int depth, QStyle::StandardPixmap icon);

    QString directory_;  // "/" separators
};

// The directory's files matching "*.*", which on Windows is every name, with a dot or without;
// so every file, on Linux too: no directories, no hidden or system files, sorted by name
// ignoring case.
class TFileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent);
    QString directory() const;
    // Re-reads the entries and makes dir the process's working directory; changes nothing when
    // dir cannot be made the working directory. Raises no clicked().
    void setDirectory(const QString& dir);
    // Re-reads the entries of the same directory, keeping the selected one, when it is still
    // there, and the scroll position. Raises no clicked().
    void refresh();
    // The selected entry's full path: the directory, a separator unless the directory ends in
    // one, and the name; empty when nothing is selected.
    QString fileName() const;

signals:
    // An entry was selected with the mouse or the keyboard.
    void clicked();

protected:
    // The window got the focus back: re-reads the entries.
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Lists the directory's files anew.
    void fill();

    QString directory_;  // "/" separators
    // A selection changed since the last mouse press, so its click already raised clicked().
    bool selectedSincePress_ = false;
};
