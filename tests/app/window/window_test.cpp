/*
 * Starts the program's main window in the test process and checks what a user and the disk would
 * see of it: placement, texts, focus order, log lines, and the settings file written at close. A
 * test calls startWindow(), reads the controls through form, and often ends with form->close(),
 * which triggers the settings write. The file name QVconfig.txt is resolved against the current
 * directory, so the tests steer the program by changing that directory or what lies in it. Tests
 * that need a second window reset form before they start again.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/settings.h"
#include "app/core/settings_text.h"
#include "app/window/balance_entry.h"
#include "balance/view/balance_window.h"
#include "common/io_error.h"
#include "link/number_format.h"
#include "link/readings.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/window_fixture.h"

namespace {

// The default gnuplot path of the platform the test runs on.
const std::string Gnuplot(DefaultGnuplotPath);
// Both lines end in CRLF on every platform. The tests compare this text byte for byte with the
// written file, so line ending translation on either side would break them.
const std::string DefaultSettingsFile = "COM2\r\n" + Gnuplot + "\r\n";

// The lines logged, in this order, when the settings file is missing or rejected.
// SettingsFileCases compares them with the first three log lines, so a message logged ahead of
// them makes it fail.
const QStringList DefaultMessages = {
    "chyba: konfig. soubor nenalezen, nebo nepouzitelny",
    "       port nastaven na COM2",
    QString::fromStdString("       cesta k GNUplot nastavena na " + Gnuplot),
};

// GoogleTest builds a new object for each test, so the fixture's members do not carry over from
// one test to the next.
class WindowTest : public ::testing::Test, public WindowFixture {};

// One row of the placement table. The name is there only to tell in a failure message which
// control is off.
struct Geometry {
    const char* name;
    QWidget* control;
    // Relative to the control's parent, as QWidget::geometry() reports it, so rectangles in
    // different parents may share coordinates without overlapping on screen.
    QRect expected;
};

// Pins exact pixel positions and the Czech texts; a deliberate change of the layout has to be made
// in this table too.
TEST_F(WindowTest, ControlsStartWherePlacedWithTheirTextsAndStates) {
    startWindow();
    TForm1& f = *form;
    EXPECT_EQ(f.windowTitle(), "Quovera ver. 1.0");
    const Geometry placed[] = {
        {"St_tlak_l", f.St_tlak_l, {72, 112, 137, 36}},
        {"St_tlak_r", f.St_tlak_r, {224, 112, 137, 36}},
        {"St_tlak_dif", f.St_tlak_dif, {144, 160, 137, 36}},
        {"St_otacky", f.St_otacky, {144, 216, 137, 36}},
        {"St_teplota", f.St_teplota, {144, 264, 137, 36}},
        {"St_napeti", f.St_napeti, {144, 312, 137, 36}},
        {"Memo1", f.Memo1, {16, 368, 369, 193}},
        {"GroupBox1", f.GroupBox1, {408, 104, 353, 457}},
        {"GroupBox2", f.GroupBox2, {16, 16, 745, 73}},
        {"Panel1", f.Panel1, {296, 264, 241, 113}},
        {"Panel2", f.Panel2, {304, 272, 241, 137}},
        {"DirectoryListBox1", f.DirectoryListBox1, {40, 48, 289, 105}},
        {"FileListBox1", f.FileListBox1, {40, 160, 289, 113}},
        {"Ed_jmeno_souboru", f.Ed_jmeno_souboru, {40, 280, 289, 21}},
        {"DriveComboBox1", f.DriveComboBox1, {40, 24, 289, 19}},
        {"Tl_spustit_zaznam", f.Tl_spustit_zaznam, {48, 360, 121, 33}},
        {"Tl_zastavit_zaznam", f.Tl_zastavit_zaznam, {184, 360, 121, 33}},
        {"Ed_pozn", f.Ed_pozn, {120, 328, 209, 21}},
        {"Tl_zobrazit", f.Tl_zobrazit, {48, 408, 121, 33}},
        {"ComboBox1", f.ComboBox1, {192, 416, 129, 21}},
        {"Tl_hledat_port", f.Tl_hledat_port, {32, 24, 105, 33}},
        {"Tl_kalibrace_nuly", f.Tl_kalibrace_nuly, {176, 24, 105, 33}},
        {"Tl_reset", f.Tl_reset, {312, 24, 105, 33}},
        {"Ed_pn", f.Ed_pn, {528, 32, 49, 21}},
        {"Tl_nastavit", f.Tl_nastavit, {592, 24, 57, 33}},
        {"Tl_cist", f.Tl_cist, {656, 24, 57, 33}},
        {"Tl_ano", f.Tl_ano, {24, 72, 89, 25}},
        {"Tl_ne", f.Tl_ne, {136, 72, 81, 25}},
        {"Tl_ano1", f.Tl_ano1, {24, 96, 89, 25}},
        {"Tl_ne1", f.Tl_ne1, {136, 96, 81, 25}},
    };
    // EXPECT rather than ASSERT lets one run list every misplaced control.
    for (const auto& p : placed) {
        EXPECT_EQ(p.control->geometry(), p.expected) << p.name;
    }
    // At 300 by 200 the window is narrower than the left edge of GroupBox1 at 408, so a layout
    // that adapts to the size would have to move or shrink the box here.
    f.resize(300, 200);
    EXPECT_EQ(f.GroupBox1->geometry(), QRect(408, 104, 353, 457)) << "resizing moves nothing";

    EXPECT_EQ(f.Label3->text(), "otáčky");
    EXPECT_EQ(f.Label5->text(), "napětí");
    EXPECT_EQ(f.GroupBox1->title(), "záznam");
    EXPECT_EQ(f.Tl_cist->text(), "Číst");
    EXPECT_EQ(f.Label10->text(), "doporučená hodnota pro záznam je 330 vz. ");
    EXPECT_EQ(f.Ed_jmeno_souboru->text(), "QVzaznam.txt");
    // Stops the test on a wrong count, since the checks below read items by index up to 3.
    ASSERT_EQ(f.ComboBox1->count(), 4);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f.ComboBox1->itemText(0), "osa x = čas  multiplot");
    EXPECT_EQ(f.ComboBox1->itemText(3), "osa x = otáčky");
    EXPECT_TRUE(f.Timer1->isActive());
    // In milliseconds, so the timer ticks once a second.
    EXPECT_EQ(f.Timer1->interval(), 1000);
}

TEST_F(WindowTest, ReadOutsLookAlikeAndTakeNoFocus) {
    startWindow();
    for (TReadout* readout : {form->St_tlak_l, form->St_tlak_r, form->St_tlak_dif, form->St_otacky,
                              form->St_teplota, form->St_napeti}) {
        EXPECT_EQ(readout->text(), "- ");
        EXPECT_EQ(readout->focusPolicy(), Qt::NoFocus);
        // Tests the one bit, because the alignment may also carry a vertical flag.
        EXPECT_TRUE(readout->alignment() & Qt::AlignRight);
        // pixelSize() gives -1 for a font sized in points, so this also requires that the size was
        // set in pixels.
        EXPECT_EQ(readout->font().pixelSize(), 27);
        EXPECT_TRUE(readout->font().bold());
        EXPECT_EQ(readout->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(readout->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        EXPECT_FALSE(readout->accessibleName().isEmpty());
    }
}

TEST_F(WindowTest, TheLocationListsAreNamedForAssistiveTools) {
    startWindow();
    struct Named {
        QWidget* control;
        const char* name;
    };
    const Named lists[] = {{form->DirectoryListBox1, "adresáře"}, {form->FileListBox1, "soubory"}};
    for (const auto& list : lists) {
        // Asks Qt for the same interface that a screen reader gets, so the name and role are
        // checked as they are published, not as they are stored in the widget.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list.control);
        ASSERT_NE(accessible, nullptr) << list.name;
        // The names hold letters outside ASCII, so the bytes are decoded as UTF-8 explicitly.
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(list.name));
        EXPECT_EQ(accessible->role(), QAccessible::List) << list.name;
    }
}

TEST_F(WindowTest, IdleEnablingAndHiddenPanels) {
    startWindow();
    TForm1& f = *form;
    // The element type is spelled out because the controls have different pointer types, from
    // which the list's type could not be deduced.
    for (QWidget* enabled : std::initializer_list<QWidget*>{
             f.Tl_hledat_port, f.Tl_kalibrace_nuly, f.Tl_reset, f.Tl_nastavit, f.Tl_cist, f.Ed_pn,
             f.GroupBox2, f.Tl_spustit_zaznam, f.Tl_zobrazit, f.GroupBox1, f.DirectoryListBox1,
             f.FileListBox1, f.DriveComboBox1, f.Ed_jmeno_souboru, f.Ed_pozn, f.ComboBox1,
             f.Memo1}) {
        // isEnabled() is also false when a parent is disabled, so a disabled group box would show
        // up here through its children as well.
        EXPECT_TRUE(enabled->isEnabled()) << enabled->metaObject()->className();
    }
    EXPECT_FALSE(f.Tl_zastavit_zaznam->isEnabled());
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_FALSE(f.Panel2->isVisible());
}

TEST_F(WindowTest, TabSkipsTheReadOutsAndFollowsTheGroups) {
    startWindow();
    form->activateWindow();
    // Keyboard focus is only dependable in an active window, so without activation the rest would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A known starting point. The first Tab is sent to the memo itself, which must pass the focus
    // on instead of taking the key as text.
    form->Memo1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->Memo1);
    // The order differs from the order on screen: DriveComboBox1 sits at the top of its group, at
    // y 24, yet comes after the file name field at y 280.
    QWidget* expected[] = {form->DirectoryListBox1, form->FileListBox1, form->Ed_jmeno_souboru,
                           form->DriveComboBox1, form->Tl_spustit_zaznam};
    for (QWidget* next : expected) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to whichever widget has the focus, so one wrong stop shifts the checks
        // after it too; the first failure is the one to look at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

// One settings file and what must follow from it: the values in force after the start and the
// bytes on disk after the close.
struct SettingsCase {
    const char* name;
    std::string file;  // "<none>": no file at all
    // False means the whole file is turned down: "COM0" with a good second line still yields the
    // default gnuplot path, not /opt/gp.
    bool usable;
    std::string port;
    std::string gnuplot;
    std::string writtenAtClose;
};

TEST_F(WindowTest, SettingsFileCases) {
    // The rejected files show the rule for the first line: capital COM at the very start, then a
    // number from 1 to 256. A missing second line is accepted as an empty path, so "COM3" is
    // written back as "COM3\r\n\r\n", and a third line is lost at the close.
    const SettingsCase cases[] = {
        {"missing", "<none>", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"empty", "", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"lower case", "com3\r\n/opt/gp\r\n", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"space before", " COM3\r\n/opt/gp\r\n", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"digit zero", "COM0\r\n/opt/gp\r\n", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"no digit", "COM\r\n/opt/gp\r\n", false, "COM2", Gnuplot, DefaultSettingsFile},
        {"no second line", "COM3", true, "COM3", "", "COM3\r\n\r\n"},
        {"third line dropped", "COM4\r\n/opt/gp\r\nthird\r\n", true, "COM4", "/opt/gp",
         "COM4\r\n/opt/gp\r\n"},
        {"two digits kept", "COM10\r\n/opt/gp\r\n", true, "COM10", "/opt/gp",
         "COM10\r\n/opt/gp\r\n"},
        {"three digits kept", "COM123\r\n/opt/gp\r\n", true, "COM123", "/opt/gp",
         "COM123\r\n/opt/gp\r\n"},
        {"beyond COM256", "COM257\r\n/opt/gp\r\n", false, "COM2", Gnuplot, DefaultSettingsFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The close in the round before left a file here. Removing it keeps each case independent
        // of the order of the table.
        std::filesystem::remove(workDir / "QVconfig.txt");
        if (c.file != "<none>") {
            writeFileBytes(workDir / "QVconfig.txt", c.file);
        }
        startWindow();
        QStringList log = logLines();
        if (c.usable) {
            EXPECT_FALSE(log.contains(DefaultMessages[0]));
        } else {
            // Only the first three lines are compared; what the program logs after them is left
            // open.
            EXPECT_EQ(log.mid(0, 3), DefaultMessages);
        }
        // Matches a whole log line, so it fails only if some line is exactly the control's name.
        EXPECT_FALSE(log.contains("Memo1"));
        EXPECT_EQ(PortName, c.port);
        EXPECT_EQ(GnuplotPath, c.gnuplot);
        EXPECT_TRUE(form->close());
        EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt"), c.writtenAtClose);
        // Destroys the closed window before the next round starts its own.
        form.reset();
    }
}

TEST_F(WindowTest, SettingsAreWrittenIntoTheDirectoryCurrentAtClose) {
    writeFileBytes(workDir / "QVconfig.txt", "COM5\r\n/opt/gp\r\n");
    startWindow();
    TempDir other;
    // Moves away after the settings were read from workDir, so the close has to write COM5 into a
    // folder where no settings file existed.
    std::filesystem::current_path(other.path());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFileBytes(other / "QVconfig.txt"), "COM5\r\n/opt/gp\r\n");
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt"), "COM5\r\n/opt/gp\r\n");
}

// Closing the main window ends the program's event loop, as in main(), which closes every other
// window on its way out: the view, open then, opens again at the next start.
TEST_F(WindowTest, TheViewOpenWhenTheMainWindowIsClosedOpensAgainAtTheNextStart) {
    startWindow();
    openBalanceView(*form);
    ASSERT_NE(openedBalanceWindow(), nullptr);
    ASSERT_TRUE(waitFor([] { return openedBalanceWindow()->isVisible(); }));
    // A zero timer fires only once the event loop runs, so the close happens inside exec() below
    // and not before it.
    QTimer::singleShot(0, form.get(), &QWidget::close);
    QTimer bound;
    // If the close does not end the loop, this ends it after 30 seconds with code 1, so the test
    // fails on the check for 0 instead of hanging.
    bound.callOnTimeout([] { QCoreApplication::exit(1); });
    bound.start(30000);
    ASSERT_EQ(QApplication::exec(), 0) << "the close ends the event loop";
    form.reset();
    startWindow();
    openBalanceViewAtStart(*form, false);
    ASSERT_NE(openedBalanceWindow(), nullptr);
    EXPECT_TRUE(openedBalanceWindow()->isVisible());
}

// The folder the menu entry starts the program in: Documents\Quovera on Windows, ~/Quovera on
// Linux, where HOME is a folder of the test's own for as long as it lives.
class MenuEntryFolder {
public:
    MenuEntryFolder() {
#ifdef _WIN32
        place_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdWString();
        place_ /= "Quovera";
#else
        if (const char* home = std::getenv("HOME")) {
            // Copied into a string at once, since the pointer from getenv may no longer be valid
            // after setenv.
            formerHome_ = home;
        }
        setenv("HOME", home_.path().c_str(), 1);
        place_ = home_ / "Quovera";
#endif
    }
    // Runs before home_ is destroyed, so HOME has its former state again by then.
    ~MenuEntryFolder() {
#ifdef _WIN32
        std::filesystem::remove_all(place_);
#else
        if (formerHome_) {
            setenv("HOME", formerHome_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
#endif
    }
    const std::filesystem::path& path() const {
        return place_;
    }

private:
    TempDir home_;
    // Empty when HOME was not set at all, which the destructor restores by unsetting it; a HOME
    // set to an empty string is kept apart from that.
    std::optional<std::string> formerHome_;
    std::filesystem::path place_;
};

// Started in a folder it cannot write (its own program folder, from a file manager), the
// program works where its menu entry starts it, says so once, and keeps its settings there.
TEST_F(WindowTest, AStartFolderThatCannotBeWrittenIsLeftForTheMenuEntrysFolder) {
    ReadOnlyFolder programFolder;
    QUOVERA_REQUIRE_READ_ONLY_FOLDER(programFolder);
    // Has to exist before startWindow(), because on Linux it redirects the HOME from which the
    // program's folder is expected to follow.
    MenuEntryFolder place;
    ScopedWorkingDirectory inProgramFolder(programFolder.path());
    // Taken before the start, since the program changes its current directory while starting and
    // the notice names the old one.
    const QString start = QDir::toNativeSeparators(QDir::currentPath());
    startWindow();
    const QString notice =
        "do slozky " + start + " nelze zapisovat, program pracuje ve slozce " +
        QDir::toNativeSeparators(QString::fromStdWString(place.path().wstring()));
    ASSERT_FALSE(logLines().isEmpty());
    EXPECT_EQ(logLines().first(), notice);
    EXPECT_EQ(logLines().count(notice), 1);
    // Compares the folders themselves, not their spelling, so a symbolic link in the path does no
    // harm.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), place.path()));
    EXPECT_EQ(QDir(form->FileListBox1->directory()), QDir(QDir::currentPath()));
    EXPECT_TRUE(form->close());
    // The six bytes are "COM2" with its CRLF; the path line after them depends on the platform and
    // is left out.
    EXPECT_EQ(readFileBytes(place.path() / "QVconfig.txt").substr(0, 6), "COM2\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(programFolder.path()));
    // form belongs to the fixture and would outlive the local folders, so the window is destroyed
    // while they still exist.
    form.reset();
}

// A folder that stays unwritable cannot keep the window for ever: the first close shows why and
// is refused, the next one closes, and only the settings are lost.
TEST_F(WindowTest, ASecondCloseClosesWhenTheSettingsStillCannotBeWritten) {
    startWindow();
    // A directory with the name of the settings file makes opening it for writing fail, whatever
    // rights the user running the test has.
    std::filesystem::create_directory(workDir / "QVconfig.txt");
    // Repeats the failing open to obtain the system's own error code, so the expected text is
    // right on each platform without being spelled out.
    std::FILE* refused = std::fopen("QVconfig.txt", "wb");
    ASSERT_EQ(refused, nullptr);
    const QString why = QString::fromStdString(IoError(errno).what());
    // Arranged before close(), which shows the box; its text is then found in errorBoxText.
    dismissNextErrorBox();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errorBoxText, why) << "the whole of the system's words";
    // Without this, the text of the first box would still be there and the check for a silent
    // second close would fail.
    errorBoxText.clear();
    dismissNextErrorBox();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errorBoxText.isEmpty()) << "told once: " << errorBoxText.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(workDir / "QVconfig.txt"));
}

// Unlike the test above, the obstacle goes away between the two closes: the second attempt must
// then really write the settings, not just let the window go.
TEST_F(WindowTest, AFailedSettingsWriteShowsAnErrorBoxAndKeepsTheWindowOpen) {
    startWindow();
    std::filesystem::create_directory(workDir / "QVconfig.txt");
    dismissNextErrorBox();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(errorBoxText.startsWith("I/O error")) << errorBoxText.toStdString();
    std::filesystem::remove(workDir / "QVconfig.txt");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt"), DefaultSettingsFile);
}

}  // namespace
