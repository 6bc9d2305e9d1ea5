// The real program started as a process, with no display at all: the options that print and
// exit, the refusal of an unknown one, and a display given on the command line alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include "tests/support/child_process.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/virtual_display.h"

namespace {

struct Finished {
    int exitStatus = -1;
    QString output;
    QString error;
};

// The environment without any display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    return environment;
}

Finished runProgram(const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QUOVERA_PROGRAM, arguments);
    EXPECT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    Finished run;
    if (program.exitStatus() == QProcess::NormalExit) {
        run.exitStatus = program.exitCode();
    }
    run.output = QString::fromUtf8(program.readAllStandardOutput());
    run.error = QString::fromUtf8(program.readAllStandardError());
#ifdef _WIN32
    // Windows' C runtime ends the lines of stdout and stderr with CR LF.
    run.output.replace("\r\n", "\n");
    run.error.replace("\r\n", "\n");
#endif
    return run;
}

TEST(ProgramProcess, VersionPrintsTheProjectVersion) {
    const Finished run = runProgram({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, QString("quovera %1\n").arg(QUOVERA_VERSION));
    EXPECT_EQ(run.error, "");
}

TEST(ProgramProcess, HelpListsTheOptions) {
    const Finished run = runProgram({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* option : {"--balance", "--version", "--help"}) {
        EXPECT_TRUE(run.output.contains(QString("\n  %1 ").arg(option))) << option;
    }
    EXPECT_EQ(run.error, "");
}

TEST(ProgramProcess, UnknownOptionIsRefusedWithStatusTwo) {
    const Finished run = runProgram({"--verbose"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.error.startsWith("quovera: unknown option: --verbose\nusage: quovera"))
        << run.error.toStdString();
}

// An X display of the test's own: Linux's.
#ifndef _WIN32
// Whether a window of that title shows on the display while the program runs (within a bound).
bool windowShows(const std::string& display, const std::string& title, const QProcess& program) {
    std::string xdotool = programOnPath("xdotool");
    EXPECT_FALSE(xdotool.empty()) << "xdotool is missing: run scripts/setup";
    bool shown = false;
    return QTest::qWaitFor(
               [&] {
                   QProcess search;
                   QProcessEnvironment environment = withoutDisplay();
                   environment.insert("DISPLAY", QString::fromStdString(display));
                   search.setProcessEnvironment(environment);
                   search.start(QString::fromStdString(xdotool),
                                {"search", "--name", QString::fromStdString("^" + title + "$")});
                   search.waitForFinished(10000);
                   shown = !search.readAllStandardOutput().isEmpty();
                   return shown || program.state() == QProcess::NotRunning;
               },
               60000) &&
           shown;
}

// -display chooses the display as -platform chooses the platform: the program needs no DISPLAY
// then, and opens its window there.
TEST(ProgramProcess, ADisplayGivenWithDashDisplayNeedsNoDISPLAY) {
    VirtualDisplay display;
    ScopedConfigHome config;
    config.linkPort("COM2", config.path() / "no-such-device");
    TempDir work;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.setWorkingDirectory(QString::fromStdString(work.path().string()));
    program.start(QUOVERA_PROGRAM, {"-display", QString::fromStdString(display.name())});
    ASSERT_TRUE(program.waitForStarted(60000));
    bool shown = windowShows(display.name(), "Quovera ver. " QUOVERA_VERSION, program);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(shown) << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
}
#endif

}  // namespace
