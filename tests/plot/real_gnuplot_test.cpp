#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "plot/plot_script.h"
#include "tests/support/gnuplot_output.h"
#include "tests/support/plottable_record.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char Gnuplot[] = "/usr/bin/gnuplot";

struct GnuplotRun {
    int exitCode;
    std::string errors;
};

class RealGnuplot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Gnuplot)) << Gnuplot << " is missing: install gnuplot-qt";
        fs::create_directory(work / "runtime");
        fs::permissions(work / "runtime", fs::perms::owner_all);
    }

    // Runs gnuplot on the script as the program writes it, in the working directory. Its input
    // is /dev/null, so "pause -1" returns at once and gnuplot ends. The qt terminal draws on the
    // offscreen platform and gets the runtime directory a desktop session would provide. The
    // error output is read through a pipe up to its end, so it also holds what the qt terminal's
    // own process writes after gnuplot has ended.
    GnuplotRun runGnuplot(const std::string& script) {
        writeFileBytes(work / PlotScriptName, script);
        const std::string command = "cd '" + work.path().string() +
                                    "' && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=runtime"
                                    " timeout 60 " +
                                    Gnuplot + " GNUcommands </dev/null 2>&1 >/dev/null";
        FILE* errors = popen(command.c_str(), "r");
        if (errors == nullptr) {
            return {-1, "cannot start gnuplot"};
        }
        GnuplotRun run{-1, ""};
        char buffer[4096];
        for (;;) {
            // fread returns short only at the end of the output.
            const std::size_t got = std::fread(buffer, 1, sizeof buffer, errors);
            run.errors.append(buffer, got);
            if (got < sizeof buffer) {
                break;
            }
        }
        const int status = pclose(errors);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    TempDir work;
};

TEST_F(RealGnuplot, DrawsARecordFileInEveryLayoutWithoutComplaint) {
    const fs::path record = work / "QVzaznam.txt";
    writeFileBytes(record, plottableRecordFile(40));
    for (int layoutIndex = 0; layoutIndex <= 3; ++layoutIndex) {
        const auto script = plotScript(record.string(), layoutIndex, PathConvention::Posix);
        ASSERT_TRUE(script);
        const GnuplotRun run = runGnuplot(*script);
        EXPECT_EQ(run.exitCode, 0) << "layout " << layoutIndex << "\n" << run.errors;
        EXPECT_EQ(withoutOffscreenWarnings(run.errors), "") << "layout " << layoutIndex;
    }
}

TEST_F(RealGnuplot, ComplainsWhenTheRecordFileIsMissing) {
    const auto script = plotScript((work / "QVzaznam.txt").string(), 3, PathConvention::Posix);
    ASSERT_TRUE(script);
    const GnuplotRun run = runGnuplot(*script);
    EXPECT_NE(withoutOffscreenWarnings(run.errors), "");
}

bool holdsFileNamed(const fs::path& dir, const std::string& name) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename() == name) {
            return true;
        }
    }
    return false;
}

TEST_F(RealGnuplot, TakesQuotesBackquotesAndDollarsInNamesLiterally) {
    const fs::path dir = work / "Bob's \"data\" $HOME `touch MARKER`";
    const fs::path record = dir / "QV `touch MARKER` \"q\" $HOME 'x' \\n.txt";
    fs::create_directory(dir);
    writeFileBytes(record, plottableRecordFile(40));
    for (int layoutIndex = 0; layoutIndex <= 3; ++layoutIndex) {
        const auto script = plotScript(record.string(), layoutIndex, PathConvention::Posix);
        ASSERT_TRUE(script);
        const GnuplotRun run = runGnuplot(*script);
        EXPECT_EQ(run.exitCode, 0) << "layout " << layoutIndex << "\n" << run.errors;
        EXPECT_EQ(withoutOffscreenWarnings(run.errors), "") << "layout " << layoutIndex;
    }
    EXPECT_FALSE(holdsFileNamed(work.path(), "MARKER")) << "gnuplot ran a command from a name";
}

// gnuplot reads "-" as data in the script itself, "+" and "++" as its pseudo-files and a name
// beginning with "$" as a datablock; names close to them are files to it.
TEST_F(RealGnuplot, TakesNamesCloseToItsSpecialOnesAsFiles) {
    for (const char* name : {"--", "-x.txt", "+.txt", "+++", "x$.txt"}) {
        const fs::path record = work / name;
        writeFileBytes(record, plottableRecordFile(40));
        const auto script = plotScript(record.string(), 2, PathConvention::Posix);
        ASSERT_TRUE(script) << name;
        const GnuplotRun run = runGnuplot(*script);
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.errors;
        EXPECT_EQ(withoutOffscreenWarnings(run.errors), "") << name;
    }
}

}  // namespace
