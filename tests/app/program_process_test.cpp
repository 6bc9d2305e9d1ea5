// The real program started as a process, with no display at all: the options that print and
// exit, the refusal of an unknown one in the language of the user's desktop or of --language,
// and a display given on the command line alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <fstream>

#include "balance/model/job_file.h"
#include "tests/balance/model/report_jobs.h"
#include "tests/support/child_process.h"
#include "tests/support/linux_tool.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

// What is left of a run once the process is over, with both streams decoded as UTF-8.
struct Finished {
    // Stays -1 after a crash, so a comparison with an expected 0 or 2 fails then.
    int exitStatus = -1;
    QString output;
    QString error;
};

// The environment without any display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
QProcessEnvironment withoutDisplay() {
    // Starts from the inherited environment, so everything but the display choice, such as PATH,
    // reaches the child as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    return environment;
}

// The language variables of the desktop the program is started from, as "LANG=cs_CZ.UTF-8".
using Desktop = QStringList;

// The default desktop is the C locale, for which the program speaks Czech; that is why the tests
// that pass no desktop expect Czech text.
Finished runProgram(const QStringList& arguments, const Desktop& desktop = {"LANG=C"}) {
    QProcessEnvironment environment = withoutDisplay();
    // All four are removed, not just overwritten: an LC_ALL inherited from the machine running the
    // tests would outrank the LANG of a case, and the case without any language variable needs
    // them gone.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        environment.remove(name);
    }
    for (const QString& variable : desktop) {
        // Splits at the first "=" only: "LANGUAGE=en:cs" gives the name LANGUAGE and the value
        // en:cs, and a further "=" would stay in the value.
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QUOVERA_PROGRAM, arguments);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. If the wait runs out, the QProcess kills the program when it is destroyed at the
    // return.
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
    EXPECT_TRUE(run.output.startsWith(QString::fromUtf8("použití: quovera")));
    for (const char* option : {"--balance", "--language cs|en", "--version", "--help"}) {
        // The line break and two spaces before the option, and the space after it, tie the match
        // to the option's own line in the list; its mention in the usage line does not count.
        EXPECT_TRUE(run.output.contains(QString("\n  %1 ").arg(option))) << option;
    }
    EXPECT_EQ(run.error, "");
}

TEST(ProgramProcess, UnknownOptionIsRefusedWithStatusTwo) {
    const Finished run = runProgram({"--verbose"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.error.startsWith(
        QString::fromUtf8("quovera: neznámá volba: --verbose\npoužití: quovera")))
        << run.error.toStdString();
}

// The rows also cover which variable wins: LC_MESSAGES=en_GB beats LANG=cs_CZ, and LANGUAGE beats
// LANG in both directions.
TEST(ProgramProcess, SpeaksTheDesktopsFirstLanguageOrTheOneAskedFor) {
    const QString czech = QString::fromUtf8("quovera: neznámá volba: --verbose\n");
    const QString english = "quovera: unknown option: --verbose\n";
    const struct {
        const char* name;
        Desktop desktop;
        QStringList language;
        QString error;
    } cases[] = {
        {"an English desktop", {"LANG=en_US.UTF-8"}, {}, english},
        {"a British desktop by LC_MESSAGES",
         {"LANG=cs_CZ.UTF-8", "LC_MESSAGES=en_GB.UTF-8"},
         {},
         english},
        {"English first in LANGUAGE", {"LANGUAGE=en:cs", "LANG=cs_CZ.UTF-8"}, {}, english},
        {"a Czech desktop", {"LANG=cs_CZ.UTF-8"}, {}, czech},
        {"Czech first in LANGUAGE", {"LANGUAGE=cs:en", "LANG=en_US.UTF-8"}, {}, czech},
        {"a German desktop", {"LANG=de_DE.UTF-8"}, {}, czech},
        {"the C locale", {"LC_ALL=C"}, {}, czech},
        {"the POSIX locale", {"LANG=POSIX"}, {}, czech},
        {"no language variable at all", {}, {}, czech},
        {"--language en on a Czech desktop", {"LANG=cs_CZ.UTF-8"}, {"--language", "en"}, english},
        {"--language cs on an English desktop", {"LANG=en_US.UTF-8"}, {"--language", "cs"}, czech},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unknown option makes the program print a translated message and exit without a
        // display. The language arguments are empty in the desktop rows, so --verbose then stands
        // alone.
        const Finished run = runProgram(c.language + QStringList{"--verbose"}, c.desktop);
        EXPECT_EQ(run.exitStatus, 2);
        // Compares only the beginning, because the usage text follows the refusal.
        EXPECT_TRUE(run.error.startsWith(c.error)) << run.error.toStdString();
    }
}

TEST(ProgramProcess, HelpInEnglishNamesTheSameOptions) {
    const Finished run = runProgram({"--help"}, {"LANG=en_GB.UTF-8"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.output.startsWith("usage: quovera [--balance] [--language cs|en]"));
    for (const char* option : {"--balance", "--language cs|en", "--version", "--help"}) {
        EXPECT_TRUE(run.output.contains(QString("\n  %1 ").arg(option))) << option;
    }
}

// --report draws without a display; a job file it cannot read is refused in the language
// spoken, by name, and no PDF is written.
TEST(ProgramProcess, AReportOfAJobFileThatCannotBeReadIsRefusedWithoutAnyDisplay) {
    const struct {
        const char* name;
        const char* language;
        const char* refusal;
    } cases[] = {
        {"in Czech", "cs", "quovera: zakázku %1 nelze přečíst: "},
        {"in English", "en", "quovera: cannot read the job %1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString job = QString::fromStdString((dir / "chybi.json").string());
        const QString pdf = QString::fromStdString((dir / "protokol.pdf").string());
        const Finished run = runProgram({"--language", c.language, "--report", job, pdf});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.error.contains(QString::fromUtf8(c.refusal).arg(job)))
            << run.error.toStdString();
        EXPECT_FALSE(std::filesystem::exists(dir / "protokol.pdf"));
    }
}

// --report reads the job file that the view writes: a whole job gives its page, a job file cut
// short is refused with what is wrong with it.
TEST(ProgramProcess, AReportIsMadeFromAJobFileOrTheFileIsRefusedWithWhatIsWrong) {
    TempDir dir;
    const std::filesystem::path job = dir / "zakazka.json";
    const QString pdf = QString::fromStdString((dir / "protokol.pdf").string());
    writeJobFile(job, fourInPairs());
    const QString jobName = QString::fromStdString(job.string());

    const Finished made = runProgram({"--language", "cs", "--report", jobName, pdf});
    EXPECT_EQ(made.exitStatus, 0) << made.error.toStdString();
    const QString page =
        QString::fromStdString(linuxToolOutput("pdftotext", {dir / "protokol.pdf", "-"}));
    EXPECT_TRUE(page.contains("Škoda Felicia 1.3 MPI, 2AB 1234")) << page.toStdString();
    EXPECT_TRUE(page.contains("válec 4")) << page.toStdString();

    const std::string whole = jobText(fourInPairs());
    std::ofstream(job, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    std::filesystem::remove(dir / "protokol.pdf");
    const Finished refused = runProgram({"--language", "cs", "--report", jobName, pdf});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_TRUE(refused.error.contains(
        QString("quovera: zakázku %1 nelze přečíst: soubor je zkrácený").arg(jobName)))
        << refused.error.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "protokol.pdf"));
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
    // Declared before the program, so it is destroyed after it and the X server outlives its
    // client.
    VirtualDisplay display;
    ScopedConfigHome config;
    // COM2 is the default port when there is no settings file; pointing it at a path that does not
    // exist keeps the run away from a real serial device.
    config.linkPort("COM2", config.path() / "no-such-device");
    TempDir work;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    // The program keeps its settings file in the working directory, so an empty temporary one
    // gives it the defaults and takes what it writes.
    program.setWorkingDirectory(QString::fromStdString(work.path().string()));
    program.start(QUOVERA_PROGRAM, {"-display", QString::fromStdString(display.name())});
    ASSERT_TRUE(program.waitForStarted(60000));
    bool shown = windowShows(display.name(), "Quovera ver. " QUOVERA_VERSION, program);
    // Sent before any check of the window, so that the program is ended and its error output can
    // be read even when no window came. On Linux this is SIGTERM, which the program must answer
    // with an orderly exit and status 0.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(shown) << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
}
#endif

}  // namespace
