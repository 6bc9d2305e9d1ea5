// The real program started as a process, with no display at all: the options that print and
// exit, and the refusal of an unknown one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace {

struct Finished {
    int exitStatus = -1;
    QString output;
    QString error;
};

Finished runProgram(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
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

}  // namespace
