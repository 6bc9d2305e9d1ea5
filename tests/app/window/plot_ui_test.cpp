#include <gtest/gtest.h>

#include <QDir>

#include "app/core/settings.h"
#include "app/window/recorder.h"
#include "plot/plot_script.h"
#include "tests/support/gnuplot_output.h"
#include "tests/support/in_language.h"
#include "tests/support/window_fixture.h"

namespace fs = std::filesystem;

namespace {

// The owner's right to execute is needed because the program starts this file directly, as if it
// were gnuplot.
void writeScript(const fs::path& file, const std::string& text) {
    writeFileBytes(file, "#!/bin/sh\n" + text);
    fs::permissions(file, fs::perms::owner_all);
}

// A window whose record file was made by the recorder from a streaming simulator.
class PlotTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override {
        sim::Options streaming;
        // Over the half second of recording this gives about 100 lines, well above the 1000 bytes
        // asked for below.
        streaming.rate = 200;
        instrument = std::make_unique<sim::InstrumentSim>(streaming);
        // The port name must lead to the simulator before the window starts and opens it.
        instrument->linkAs(config.path(), "COM2");
        startWindow();
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
        QTest::qWait(500);
        QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
        recordPath = (workDir / "QVzaznam.txt").string();
        ASSERT_GT(readFileBytes(recordPath).size(), 1000u);
    }

    // A stand-in for gnuplot that writes its arguments, one a line, into args.txt.
    void useArgumentRecorder() {
#ifdef _WIN32
        // A program (tests/support/argument_recorder.cpp) beside the test's own.
        GnuplotPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                               "/quovera-argument-recorder.exe")
                          .toStdString();
#else
        // Puts each argument on a line of its own, so one with blanks in it stays recognisable.
        // The shell creates args.txt before the first echo, so the file may exist while still
        // empty.
        writeScript(workDir / "fake-gnuplot", "for a in \"$@\"; do echo \"$a\"; done > '" +
                                                  (workDir / "args.txt").string() + "'\n");
        GnuplotPath = (workDir / "fake-gnuplot").string();
#endif
    }

    void plot() {
        QTest::mouseClick(form->Tl_zobrazit, Qt::LeftButton);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
    std::string recordPath;
};

TEST_F(PlotTest, WritesTheScriptAndStartsGnuplotOnIt) {
    useArgumentRecorder();
    form->ComboBox1->setCurrentIndex(2);
    plot();
    ASSERT_TRUE(waitFor([&] { return fs::exists(workDir / "args.txt"); }));
    // The script has to be complete before gnuplot starts, so it can be read as soon as args.txt
    // exists.
    std::string script = readFileBytes(workDir / "GNUcommands");
    EXPECT_EQ(script, plotScript(recordPath, 2, HostPathConvention));
    // gnuplot for Windows keeps its windows open by itself.
    const std::string persist = HostPathConvention == PathConvention::Windows ? "" : "-persist\n";
    // Waits for the whole content, because the file appears before its lines do.
    EXPECT_TRUE(waitFor([&] {
        return readFileBytes(workDir / "args.txt") ==
               persist + (workDir / "GNUcommands").string() + "\n";
    }));
    plot();
    EXPECT_EQ(readFileBytes(workDir / "GNUcommands"), script) << "rewritten, not appended";
}

TEST_F(PlotTest, TheFileListShowsTheRecordingAndThenTheScript) {
    useArgumentRecorder();
    TFileListBox* files = form->FileListBox1;
    EXPECT_EQ(files->findItems("QVzaznam.txt", Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(files->findItems("GNUcommands", Qt::MatchExactly).isEmpty());
    plot();
    // Found right after the click, with no change of focus: plotting itself refreshes the list.
    EXPECT_EQ(files->findItems("GNUcommands", Qt::MatchExactly).size(), 1);
}

TEST_F(PlotTest, ATextOfTheUsersOwnInTheSelectorGivesTheLastLayout) {
    useArgumentRecorder();
    // A text that matches no entry counts as layout 3, the last of 0 to 3.
    form->ComboBox1->setEditText("moje volba");
    plot();
    EXPECT_EQ(readFileBytes(workDir / "GNUcommands"),
              plotScript(recordPath, 3, HostPathConvention));
}

TEST_F(PlotTest, AMissingFileIsReportedAndTheOldScriptStays) {
    writeFileBytes(workDir / "GNUcommands", "old script\r\n");
    // A directory exists but is no file to plot, so it gets the same answer as a missing name.
    fs::create_directory(workDir / "adresar");
    for (const char* name : {"chybi.txt", "adresar"}) {
        form->Ed_jmeno_souboru->setText(name);
        plot();
        EXPECT_EQ(logLines().last(), "soubor nenalezen") << name;
    }
    EXPECT_EQ(readFileBytes(workDir / "GNUcommands"), "old script\r\n");
}

// The first plot on a computer without gnuplot: the log names the path tried and where it is set.
TEST_F(PlotTest, AMissingGnuplotIsReportedWithItsErrorNumberAndThePathTried) {
    GnuplotPath = (workDir / "no-gnuplot-here").string();
    plot();
    QStringList log = logLines();
    ASSERT_GE(log.size(), 3);
    // Only the last three lines are compared; what was logged before them does not matter. Error 2
    // is "no such file".
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{"chyba - nelze spustit GNU plot", "   ShellExecute error cislo 2",
                           "   cesta ke GNU plot: " + QString::fromStdString(GnuplotPath) +
                               " - lze ji zmenit na 2. radku QVconfig.txt"}));
    // The same failure again: the messages follow the language at the time of the click, not the
    // one at the start of the window.
    InLanguage english("en");
    plot();
    log = logLines();
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{"error - cannot start GNU plot", "   ShellExecute error number 2",
                           "   path of GNU plot: " + QString::fromStdString(GnuplotPath) +
                               " - it can be changed on line 2 of QVconfig.txt"}));
    // The script is written before the start is tried, so it is there even when gnuplot is not.
    EXPECT_TRUE(fs::exists(workDir / "GNUcommands"));
}

TEST_F(PlotTest, ANameGnuplotCannotTakeIsRefused) {
    useArgumentRecorder();
    for (const char* name : {"two\nlines.txt", "<ls", "$rec.txt", "-", "+", "++"}) {
        // A file of that very name is made, so the refusal must come from the name and not from a
        // missing file. gnuplot reads "<ls" as a command, "-" as its standard input, and "+" and
        // "++" as generated points.
        fs::copy_file(recordPath, workDir / name);
        form->Ed_jmeno_souboru->setText(name);
        plot();
        EXPECT_EQ(logLines().last(),
                  "chyba - jmeno souboru obsahuje znaky, ktere GNU plot neprijme")
            << name;
        EXPECT_FALSE(fs::exists(workDir / "GNUcommands")) << name;
    }
    // Gives a program started by mistake the time to leave its args.txt.
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(workDir / "args.txt"));
}

TEST_F(PlotTest, TheRealGnuplotDrawsTheRecordingInEveryLayout) {
    ASSERT_TRUE(fs::exists("/usr/bin/gnuplot")) << "install gnuplot-qt";
    // Qt expects its runtime directory to be open to the owner alone.
    fs::create_directory(workDir / "runtime");
    fs::permissions(workDir / "runtime", fs::perms::owner_all);
    // Runs the real gnuplot on the script as the program asks, but without -persist, so that
    // it ends after "pause -1"; its errors are read to the end, late ones of gnuplot_qt too.
    writeScript(workDir / "gnuplot-run",
                "cd '" + workDir.path().string() +
                    "'\n"
                    "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=runtime /usr/bin/gnuplot \"$2\" "
                    "</dev/null 2>&1 | cat > errors.txt\necho $? > done.txt\n");
    // The wrapper gets -persist as "$1" and the script as "$2". It writes done.txt last, so
    // errors.txt is complete once that file exists.
    GnuplotPath = (workDir / "gnuplot-run").string();
    for (int layout = 0; layout < 4; ++layout) {
        SCOPED_TRACE(layout);
        // The file left by the layout before would end the wait at once.
        fs::remove(workDir / "done.txt");
        form->ComboBox1->setCurrentIndex(layout);
        plot();
        ASSERT_TRUE(waitFor([&] { return fs::exists(workDir / "done.txt"); }, 60000));
        EXPECT_EQ(withoutOffscreenWarnings(readFileBytes(workDir / "errors.txt")), "");
    }
}

}  // namespace
