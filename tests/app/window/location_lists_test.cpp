// The drive, directory and file lists on real temporary directories.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/window/location_lists.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Stands outside the unnamed namespace, beside Qt's own types, because GoogleTest finds it through
// the namespace of its argument. Two texts a and b print as "a", "b".
void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '"' << texts.join("\", \"").toStdString() << '"';
}

namespace {

QString qt(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// In the platform's own form, as the lists give paths.
QString canonical(const QString& path) {
    // Resolves symbolic links, so that the working directory compares equal to a path given in
    // another form. A path that does not exist gives an empty text.
    return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
}

// The texts of all rows from the top, without the blanks around them, so that indented rows
// compare by name alone.
QStringList texts(const QListWidget& list) {
    QStringList result;
    for (int row = 0; row < list.count(); ++row) {
        result.append(list.item(row)->text().trimmed());
    }
    return result;
}

// The first row with this text, or -1 if there is none.
int rowOf(const QListWidget& list, const QString& text) {
    return static_cast<int>(texts(list).indexOf(text));
}

// Shown, and tall enough for every row the tests click on.
void showAllRows(QListWidget& list) {
    list.resize(289, 400);
    list.show();
}

void clickRow(QListWidget& list, int row) {
    // The viewport, not the list itself, receives the mouse, and visualItemRect gives its
    // coordinates. The list must be shown and the row inside the visible part.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
}

// A real double click is a click followed by the double-click event; QTest sends only the latter.
void doubleClickRow(QListWidget& list, int row) {
    // Taken once, so that both events hit the same spot even if the first click changes the rows.
    const QPoint centre = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

// The root (/ or C:\), then each component of an absolute path.
QStringList listedPath(const fs::path& dir) {
    // For /tmp/x/outer the result is "/", "tmp", "x", "outer". relative_path leaves the root out,
    // so it is not listed twice.
    QStringList names{qt(dir.root_path())};
    for (const fs::path& part : dir.relative_path()) {
        names.append(qt(part));
    }
    return names;
}

}  // namespace

TEST(DriveComboBox, ListsRootFirstAndEachVolumeOnce) {
    TDriveComboBox drives(nullptr);
    ASSERT_GT(drives.count(), 0);
    EXPECT_EQ(drives.itemText(0), "/");
    QStringList all;
    for (int i = 0; i < drives.count(); ++i) {
        all.append(drives.itemText(i));
    }
    // removeDuplicates returns how many entries it took out; 0 means each volume was listed once.
    EXPECT_EQ(all.removeDuplicates(), 0);
}

TEST(DriveComboBox, StartsOnTheVolumeOfTheWorkingDirectory) {
    TempDir temp;
    // Must come before the combo box, which picks its volume from the working directory when it is
    // built.
    ScopedWorkingDirectory cwd(temp.path());
    TDriveComboBox drives(nullptr);
    const QString drive = drives.drive();
    // The temporary directory may lie on the root volume or on one mounted on its own. The added
    // "/" keeps a volume /tmp from matching a directory such as /tmpfiles.
    EXPECT_TRUE(drive == "/" || qt(temp.path()).startsWith(drive + "/")) << drive.toStdString();
}

TEST(DriveComboBox, ShowingADriveRaisesNoChangeButPickingAnotherDoes) {
    TDriveComboBox drives(nullptr);
    if (drives.count() < 2) {
        GTEST_SKIP() << "only one volume is mounted; picking another drive needs two";
    }
    QSignalSpy changed(&drives, &TDriveComboBox::changed);
    // Showing a drive from the program, there and back, must leave the signal count at 0;
    // otherwise lists that follow each other could set off changes in a circle.
    drives.showDriveOf(drives.itemText(1));
    EXPECT_EQ(drives.drive(), drives.itemText(1));
    drives.showDriveOf("/");
    EXPECT_EQ(drives.drive(), "/");
    EXPECT_EQ(changed.count(), 0);

    // setCurrentIndex only moves the selection; Qt emits activated for a choice by the user, so
    // the test emits it by hand.
    drives.setCurrentIndex(1);
    emit drives.activated(1);  // as the user's pick does
    EXPECT_EQ(changed.count(), 1);
    // Picking the drive already chosen is no change, so the count stays at 1.
    emit drives.activated(1);  // the same drive again
    EXPECT_EQ(changed.count(), 1);
}

class DirectoryListBoxTest : public ::testing::Test {
protected:
    // The names test the order and the filter: alpha comes before Zeta only if case is ignored,
    // and .hidden and file.txt must not be listed.
    DirectoryListBoxTest() {
        fs::create_directories(nested / "alpha");
        fs::create_directories(nested / "Zeta");
        fs::create_directories(nested / ".hidden");
        writeFileBytes(nested / "file.txt", "x");
    }

    // The order of these members matters: nested and cwd are built from temp, and cwd is destroyed
    // before temp is.
    TempDir temp;
    const fs::path nested = temp / "outer" / "inner";
    ScopedWorkingDirectory cwd{temp.path()};
};

TEST_F(DirectoryListBoxTest, ListsThePathFromTheRootThenTheSubdirectories) {
    // The list starts in the working directory, so this has to be set before the list is built.
    ScopedWorkingDirectory inNested(nested);
    TDirectoryListBox list(nullptr);

    QStringList expected = listedPath(nested);
    // Taken before the subdirectories are added: the current row is the last component of the
    // path, the open directory itself.
    const int currentRow = static_cast<int>(expected.size()) - 1;
    expected << "alpha"
             << "Zeta";
    EXPECT_EQ(texts(list), expected);
    EXPECT_EQ(list.currentRow(), currentRow);
    EXPECT_EQ(list.directory(), qt(nested));
}

TEST_F(DirectoryListBoxTest, EnterOnASubdirectoryOpensIt) {
    TDirectoryListBox list(nullptr);
    ASSERT_TRUE(list.setDirectory(qt(nested)));
    QSignalSpy changed(&list, &TDirectoryListBox::changed);

    // Selecting the row does not open it yet; the key does. The spy is made after setDirectory, so
    // it counts this one change only.
    list.setCurrentRow(rowOf(list, "alpha"));
    QTest::keyClick(&list, Qt::Key_Return);

    EXPECT_EQ(list.directory(), qt(nested / "alpha"));
    // Opening a directory also moves the working directory of the whole process.
    EXPECT_EQ(canonical(QDir::currentPath()), qt(nested / "alpha"));
    EXPECT_EQ(changed.count(), 1);
    // alpha is empty, so only its path is listed.
    EXPECT_EQ(texts(list), listedPath(nested / "alpha"));
}

TEST_F(DirectoryListBoxTest, DoubleClickOnAnAncestorOpensIt) {
    TDirectoryListBox list(nullptr);
    ASSERT_TRUE(list.setDirectory(qt(nested)));
    showAllRows(list);
    QSignalSpy changed(&list, &TDirectoryListBox::changed);

    // The helper sends a click and then a double click; together they must give one change, not
    // two.
    doubleClickRow(list, rowOf(list, "outer"));

    EXPECT_EQ(list.directory(), qt(temp / "outer"));
    EXPECT_EQ(canonical(QDir::currentPath()), qt(temp / "outer"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DirectoryListBoxTest, AnUnreadableDirectoryChangesNothing) {
    // Two ways to fail: nothing at the path, and something that is not a directory. After each,
    // directory, rows and working directory must be as they were.
    const struct {
        const char* what;
        fs::path dir;
    } rows[] = {
        {"a missing directory", nested / "missing"},
        {"a file", nested / "file.txt"},
    };
    TDirectoryListBox list(nullptr);
    ASSERT_TRUE(list.setDirectory(qt(nested)));
    const QStringList items = texts(list);
    QSignalSpy changed(&list, &TDirectoryListBox::changed);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(list.setDirectory(qt(row.dir)));
        EXPECT_FALSE(list.setDrive(qt(row.dir)));
        EXPECT_EQ(list.directory(), qt(nested));
        EXPECT_EQ(texts(list), items);
        EXPECT_EQ(canonical(QDir::currentPath()), qt(nested));
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DirectoryListBoxTest, SettingTheRootDriveShowsTheRootAlone) {
    TDirectoryListBox list(nullptr);
    QSignalSpy changed(&list, &TDirectoryListBox::changed);
    ASSERT_TRUE(list.setDrive("/"));
    EXPECT_EQ(list.directory(), "/");
    EXPECT_EQ(QDir::currentPath(), "/");
    // Only the first row is compared, since what else / holds depends on the machine.
    EXPECT_EQ(list.item(0)->text(), "/");
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(changed.count(), 1);
}

class FileListBoxTest : public ::testing::Test {
protected:
    // Without regard to case the order is A.dat, b.txt, README; by byte values README would come
    // before b.txt. The hidden file and the directory sub must not be listed.
    FileListBoxTest() {
        for (const char* name : {"b.txt", "A.dat", "README", ".hidden"}) {
            writeFileBytes(temp / name, "x");
        }
        fs::create_directory(temp / "sub");
        writeFileBytes(temp / "sub" / "inside.txt", "x");
    }

    TempDir temp;
    ScopedWorkingDirectory cwd{temp.path()};
};

TEST_F(FileListBoxTest, ListsVisibleFilesOnlySortedIgnoringCase) {
    TFileListBox list(nullptr);
    EXPECT_EQ(list.directory(), qt(temp.path()));
    EXPECT_EQ(texts(list), QStringList({"A.dat", "b.txt", "README"}));
}

TEST_F(FileListBoxTest, SettingTheDirectoryRereadsItAndMakesItTheWorkingDirectory) {
    TFileListBox list(nullptr);
    list.setDirectory(qt(temp / "sub"));
    EXPECT_EQ(list.directory(), qt(temp / "sub"));
    EXPECT_EQ(texts(list), QStringList({"inside.txt"}));
    EXPECT_EQ(canonical(QDir::currentPath()), qt(temp / "sub"));

    // A directory that cannot be opened leaves both the list and the working directory where they
    // were.
    list.setDirectory(qt(temp / "missing"));
    EXPECT_EQ(list.directory(), qt(temp / "sub"));
    EXPECT_EQ(canonical(QDir::currentPath()), qt(temp / "sub"));
}

TEST_F(FileListBoxTest, FileNameJoinsTheDirectoryAndTheSelectedName) {
    TFileListBox list(nullptr);
    EXPECT_EQ(list.fileName(), "");
    list.setCurrentRow(rowOf(list, "README"));
    EXPECT_EQ(list.fileName(), qt(temp / "README"));
    // Setting a directory, even the same one, drops the selection, while refresh keeps it.
    list.setDirectory(qt(temp.path()));
    EXPECT_EQ(list.fileName(), "");
}

TEST_F(FileListBoxTest, FileNameAtTheRootHasOneSeparator) {
    TFileListBox list(nullptr);
    list.setDirectory("/");
    if (list.count() == 0) {
        GTEST_SKIP() << "/ holds no visible file to select";
    }
    list.setCurrentRow(0);
    // The root already ends with its separator, so simply joining with another would give
    // "//name".
    EXPECT_EQ(list.fileName(), "/" + list.item(0)->text());
}

TEST_F(FileListBoxTest, ClickedOnKeyboardAndMouseSelectionButNotOnRereading) {
    TFileListBox list(nullptr);
    showAllRows(list);
    QSignalSpy clicked(&list, &TFileListBox::clicked);

    // With nothing selected the key picks some row; the test asks the list which one instead of
    // assuming it.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(list.fileName(), qt(temp.path() / list.currentItem()->text().toStdString()));

    // Row 2 is README, after A.dat and b.txt.
    clickRow(list, 2);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(list.fileName(), qt(temp / "README"));

    // The current row does not change here, so the signal has to come from the click itself and
    // not from a change of selection.
    clickRow(list, 2);  // the entry already selected
    EXPECT_EQ(clicked.count(), 3);

    list.setDirectory(qt(temp / "sub"));
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(FileListBoxTest, TabbingIntoTheListSelectsNothing) {
    TFileListBox list(nullptr);
    showAllRows(list);
    QSignalSpy clicked(&list, &TFileListBox::clicked);
    // Sent straight to the list, so no window needs to be active. An item view that gets the focus
    // may make a row current by itself; that must neither count as a click nor give a file name.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&list, &focusIn);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(list.fileName(), "");
}

TEST_F(FileListBoxTest, RefreshingShowsNewFilesAndKeepsTheSelection) {
    TFileListBox list(nullptr);
    showAllRows(list);
    QSignalSpy clicked(&list, &TFileListBox::clicked);
    clickRow(list, rowOf(list, "README"));
    // One file comes and one goes behind the list's back; the rows are then A.dat, QVzaznam.txt,
    // README.
    writeFileBytes(temp / "QVzaznam.txt", "x");
    fs::remove(temp / "b.txt");
    list.refresh();
    EXPECT_EQ(texts(list), QStringList({"A.dat", "QVzaznam.txt", "README"}));
    EXPECT_EQ(list.fileName(), qt(temp / "README"));
    EXPECT_EQ(list.currentItem()->text(), "README");
    EXPECT_EQ(clicked.count(), 1) << "refreshing is no click";

    // When the selected file is gone, the selection goes too and does not pass to a neighbour,
    // again without a click signal.
    fs::remove(temp / "README");
    list.refresh();
    EXPECT_EQ(list.fileName(), "") << "the selected file is gone";
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(FileListBoxTest, RefreshingKeepsTheScrollPosition) {
    // With the three visible files of the fixture this makes 43 rows, far more than a list 113
    // pixels high can show, so a scroll value of 20 is within range.
    for (int i = 0; i < 40; ++i) {
        writeFileBytes(temp / ("f" + std::to_string(100 + i)), "x");
    }
    TFileListBox list(nullptr);
    list.resize(289, 113);
    list.show();
    list.verticalScrollBar()->setValue(20);
    list.refresh();
    EXPECT_EQ(list.verticalScrollBar()->value(), 20);
}

// The window comes back to the front after the user worked in another one.
TEST_F(FileListBoxTest, TheWindowGettingTheFocusBackRefreshesTheList) {
    QWidget window;
    auto* list = new TFileListBox(&window);
    list->resize(289, 113);
    QWidget other;
    window.show();
    other.show();
    window.activateWindow();
    // Activation takes its way through the window system, so each step must wait for it before the
    // next.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    writeFileBytes(temp / "QVzaznam.txt", "x");
    // The list does not watch the directory: the new file is missing until the window is activated
    // again.
    EXPECT_EQ(rowOf(*list, "QVzaznam.txt"), -1);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_NE(rowOf(*list, "QVzaznam.txt"), -1);
}

TEST(LocationLists, RowsHaveTheWindowsItemHeights) {
    TempDir temp;
    fs::create_directory(temp / "sub");
    writeFileBytes(temp / "file.txt", "x");
    ScopedWorkingDirectory cwd(temp.path());
    TDirectoryListBox directories(nullptr);
    TFileListBox files(nullptr);
    showAllRows(directories);
    showAllRows(files);
    // Heights in pixels, measured on shown lists: 16 for a directory row, 13 for a file row.
    EXPECT_EQ(directories.visualItemRect(directories.item(0)).height(), 16);
    EXPECT_EQ(files.visualItemRect(files.item(0)).height(), 13);
}
