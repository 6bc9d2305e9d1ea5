#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plot/gnuplot_launch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for gnuplot that writes down its arguments, where its input comes from, its
// process id and its session id, one to a line, into "args" beside itself.
const char FakeGnuplot[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "{ printf '%s\\n' \"$@\"; readlink /proc/$$/fd/0; echo $$; cut -d' ' -f6 /proc/$$/stat; }"
    " > \"$dir/args.part\"\n"
    "mv \"$dir/args.part\" \"$dir/args\"\n";

void writeProgram(const fs::path& file, const std::string& text) {
    writeFileBytes(file, text);
    // Without the execute right the start would fail with EACCES.
    fs::permissions(file, fs::perms::owner_all);
}

// gnuplot runs on its own, so the test waits for what it writes.
std::vector<std::string> waitForLines(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::istringstream text(readFileBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool hasChildToReap() {
    // Only ECHILD means there is no child at all; a result of 0 would mean one is still running.
    // So this also notices a child that hasn't ended yet.
    return !(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

TEST(StartGnuplot, HandsGnuplotPersistAndTheScriptsFullPath) {
    TempDir dir;
    writeProgram(dir / "gnuplot", FakeGnuplot);

    EXPECT_EQ(startGnuplot(nullptr, (dir / "gnuplot").string(), dir.path().string()), std::nullopt);
    EXPECT_FALSE(hasChildToReap());

    const std::vector<std::string> lines = waitForLines(dir / "args");
    // Two arguments, the input, the process id and the session id.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "-persist");
    EXPECT_EQ(lines[1], (dir / "GNUcommands").string());
    EXPECT_EQ(lines[2], "/dev/null") << "gnuplot's input";
    EXPECT_EQ(lines[4], lines[3]) << "gnuplot leads a session of its own";
    EXPECT_NE(lines[4], std::to_string(getsid(0)));
}

TEST(StartGnuplot, GivesTwoSeparatorsInARootWorkingDirectory) {
    TempDir dir;
    writeProgram(dir / "gnuplot", FakeGnuplot);

    EXPECT_EQ(startGnuplot(nullptr, (dir / "gnuplot").string(), "/"), std::nullopt);

    const std::vector<std::string> lines = waitForLines(dir / "args");
    ASSERT_GE(lines.size(), 2u);
    // The separator is added even though the directory already ends in one.
    EXPECT_EQ(lines[1], "//GNUcommands");
}

// The program ignores SIGPIPE; the starting thread here also blocks SIGUSR1.
class SignalsOfTheProgram {
public:
    // Ignored signals and the signal mask both survive fork and exec, so gnuplot would inherit
    // them unless they are reset on the way.
    SignalsOfTheProgram() {
        previousPipe_ = std::signal(SIGPIPE, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &blocked, &previousMask_);
    }
    ~SignalsOfTheProgram() {
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        std::signal(SIGPIPE, previousPipe_);
    }

private:
    void (*previousPipe_)(int);
    sigset_t previousMask_;
};

TEST(StartGnuplot, StartsGnuplotWithNoSignalIgnoredOrBlocked) {
    TempDir dir;
    {
        SignalsOfTheProgram programSignals;
        EXPECT_EQ(startGnuplot(nullptr, SIGNAL_REPORT_PROGRAM, dir.path().string()), std::nullopt);
    }

    // The files show one bit for each signal, so all zeros means none is blocked and none ignored.
    const std::vector<std::string> lines = waitForLines(dir / "signals");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SigBlk:\t0000000000000000");
    EXPECT_EQ(lines[1], "SigIgn:\t0000000000000000");
}

TEST(StartGnuplot, ReportsTheErrnoOfAFailedStart) {
    TempDir dir;
    writeFileBytes(dir / "not-a-program", "plain text\n");
    fs::permissions(dir / "not-a-program", fs::perms::owner_read | fs::perms::owner_write);

    // 2 is ENOENT, no such file. The next file exists but lacks the execute right. Neither failure
    // may leave a child behind.
    EXPECT_EQ(startGnuplot(nullptr, (dir / "no-such-gnuplot").string(), dir.path().string()), 2);
    EXPECT_EQ(startGnuplot(nullptr, (dir / "not-a-program").string(), dir.path().string()), EACCES);
    EXPECT_FALSE(hasChildToReap());
}

}  // namespace
