/*
 * Recorded lines are played back at two levels. The first tests drive `sim::InstrumentSim` inside
 * the test process and read its pty through `ProgramEnd`; the later ones write a record file,
 * spawn `quovera-sim` on it through `SimProcess` and check sentences, status lines, error messages
 * and exit status. `dataLine` and `sentenceFor` are a pair: the same left pressure gives the
 * recorded line and the sentence expected for it. A process test waits for the port to be
 * announced or linked before it opens it, and compares stderr only after the process has ended.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/tools/program_end.h"
#include "tools/instrument_sim.h"

// POSIX leaves this declaration to the program. `posix_spawn` gets it so that the child inherits
// the test's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::string Head =
    "#Z\xE1znam\r\n"
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]\r\n";

// A data line whose left pressure tells the lines apart.
std::string dataLine(uint32_t ms, int left) {
    // The difference column is computed, so the line agrees with itself and draws no message: left
    // 1001 gives 1001 - 1250 = -249.
    return std::to_string(ms) + "\t" + std::to_string(left) + "\t1250\t" +
           std::to_string(left - 1250) + "\t850\t25.3\t12.6\r\n";
}

// The sentence the program reads for dataLine(..., left), left being four digits.
std::string sentenceFor(int left) {
    // `formatSentence` right-aligns the pressure in six columns, hence two fixed spaces before
    // four digits; a value of another length would shift every later column. The CR LF is left
    // out, as it is from what `readLine` returns.
    return "$ZWQVY,  " + std::to_string(left) + ",      ,  1250,      , 25.3,12.6,  850";
}

// ---- the replay in the simulator library ----

sim::Replay replayOfLefts(const std::vector<int>& lefts, uint32_t stepMs) {
    sim::Replay replay;
    for (int left : lefts) {
        // `stepMs` is the wait before a line. The first line plays at once, because `startReplay`
        // makes the schedule begin at the present moment; its own step would count only when a
        // loop comes round to it.
        replay.lines.push_back({stepMs, sim::Reading{left, 1250, 25.3, 12.6, 850}});
    }
    return replay;
}

TEST(InstrumentSimReplay, ReplacesTheLiveValuesAndAnswersCommandsAfterItsEnd) {
    std::atomic<uint64_t> played{0};  // outlives the simulator, whose thread sets it
    sim::Options live;
    live.rate = 50;
    sim::InstrumentSim instrument(live);
    ProgramEnd program(instrument.devicePath());
    ASSERT_TRUE(program.readLine()) << "live values first";
    sim::Replay replay = replayOfLefts({1111, 2222}, 20);
    // Called on the simulator's thread, from `playDue`, after the last line has been handed to the
    // pty.
    replay.ended = [&played](uint64_t lines) { played = lines; };
    instrument.startReplay(replay);
    // Live sentences queued before the switch may still be waiting in the pty, so they are skipped
    // up to the first replayed line. From there on the order must be exact.
    ASSERT_TRUE(program.readUntilLine(sentenceFor(1111)));
    EXPECT_EQ(program.readLine(), sentenceFor(2222));
    // At 50 sentences a second a return to live values would bring about 25 sentences in this
    // time. The wait also lets the `ended` callback run, which can happen after the program has
    // read the last line.
    EXPECT_EQ(program.readAllUntil(Clock::now() + 500ms), "") << "silent after the last line";
    EXPECT_EQ(played, 2u);
    program.send("$P?");
    // The answer pads the window number with zeros to three digits: 25 becomes 025.
    EXPECT_EQ(program.readLine(), "pn=025");
}

TEST(InstrumentSimReplay, KeepsEveryLineWhenTheProgramReadsLate) {
    sim::Options quiet;
    // Rate 0 turns the live stream off, so the count checked at the end holds replayed sentences
    // only.
    quiet.rate = 0;
    sim::InstrumentSim instrument(quiet);
    ProgramEnd program(instrument.devicePath());
    std::vector<int> lefts;
    for (int left = 1000; left < 5000; ++left) {
        lefts.push_back(left);
    }
    // With steps of 0 ms all lines are due at once, and only the room on the pty holds them back.
    // 4000 sentences of 51 characters plus CR LF make 212,000 bytes.
    instrument.startReplay(replayOfLefts(lefts, 0));  // far more than the pty holds
    // The program begins to read once the line's read buffer (4 KiB on Linux) is about full.
    ASSERT_TRUE(waitUntil([&] { return program.unreadBytes() >= 4000; }))
        << program.unreadBytes() << " bytes wait";
    for (int left : lefts) {
        ASSERT_EQ(program.readLine(), sentenceFor(left));
    }
    // The simulator counts a sentence once its write has returned, which may be after the
    // program has read it.
    EXPECT_TRUE(waitUntil([&] { return instrument.sentencesSent() == lefts.size(); }))
        << instrument.sentencesSent();
}

// ---- quovera-sim run as a process ----

// quovera-sim with its output on pipes, or its stdout into a file; ended by SIGTERM at the end of
// the test.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args,
                        const std::optional<fs::path>& stdoutFile = std::nullopt) {
        // The program's path must go in before the pointers below are taken, since an insertion
        // can move the strings. `args` is a copy owned by the constructor, so the pointers stay
        // valid through the spawn.
        args.insert(args.begin(), QUOVERA_SIM_PROGRAM);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int out[2];
        int err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdoutFile) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile->c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        } else {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        }
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child carries out these actions in the order added: the pipe ends are closed only
        // after they have been duplicated onto stdout and stderr.
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        // `posix_spawn` returns the error number itself, so 0 means success. It does not search
        // PATH.
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write ends. Otherwise the pipes would never reach their end
        // after the child exits, and `waitExit` would run into its time-out.
        close(out[1]);
        close(err[1]);
        // With stdout in a file nothing arrives on this pipe. The -1 marks it as finished, so
        // `out` stays empty and `waitExit` waits for stderr alone.
        if (stdoutFile) {
            close(out[0]);
            out[0] = -1;
        }
        pipes_ = {out[0], err[0]};
    }
    ~SimProcess() {
        // A known status means that the child has been reaped, and its process number must not be
        // signalled any more.
        if (!status_) {
            terminate();
        }
        for (int fd : pipes_) {
            close(fd);
        }
    }
    // A copy would close the same descriptors and signal the same child a second time.
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Reads the output until stdout holds `part`; false after the time-out.
    bool waitForOutput(const std::string& part, std::chrono::milliseconds timeout = 10s) {
        auto giveUp = Clock::now() + timeout;
        // The search covers all text gathered so far, so a part split over two reads is found, and
        // so is one that an earlier call already read.
        while (out.find(part) == std::string::npos) {
            if (!readSome(giveUp)) {
                return false;
            }
        }
        return true;
    }

    // The exit status once the program has ended by itself, or nothing after the time-out.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = 10s) {
        auto giveUp = Clock::now() + timeout;
        // Both pipes are emptied before `waitpid`, so a child with much to write cannot block on a
        // full pipe while the test waits for it.
        while (readSome(giveUp)) {
        }
        // `readSome` returns false for the end of the output and for the time-out alike; a pipe
        // still open here means that the end was not reached.
        if (pipes_[0] >= 0 || pipes_[1] >= 0) {
            return std::nullopt;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // Death by a signal becomes 128 plus its number, as in a shell: SIGTERM gives 143. A
        // status of 0 after `stop` therefore shows that the program handled the signal and
        // returned normally.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

    // Asks the program to end, as Ctrl+C does, and gives its exit status.
    std::optional<int> terminate() { return stop(SIGTERM); }

    // Call this only while no exit status has been collected, since `pid_` may name another
    // process afterwards.
    std::optional<int> stop(int signal) {
        kill(pid_, signal);
        return waitExit();
    }

    std::string out;
    std::string err;

private:
    // Appends what the program writes before the deadline; false at the end of both pipes.
    bool readSome(Clock::time_point deadline) {
        // `poll` ignores an entry with a negative descriptor, so a pipe that has ended needs no
        // special case.
        std::array<pollfd, 2> fds{{{pipes_[0], POLLIN, 0}, {pipes_[1], POLLIN, 0}}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A negative time-out would make `poll` wait without limit, so a deadline already passed
        // has to be caught first.
        if ((pipes_[0] < 0 && pipes_[1] < 0) || left.count() < 0 ||
            poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) {
            return false;
        }
        std::array<std::string*, 2> texts = {&out, &err};
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up without data also sets `revents`; the read then returns 0 and the pipe is
            // closed below.
            if (fds[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            ssize_t count = read(pipes_[i], chunk, sizeof chunk);
            if (count > 0) {
                texts[i]->append(chunk, static_cast<std::size_t>(count));
            } else {
                close(pipes_[i]);
                pipes_[i] = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    // The read ends for stdout and stderr, in the order of `texts` in `readSome`; -1 once a pipe
    // has ended.
    std::array<int, 2> pipes_{-1, -1};
    // Empty until `waitExit` has reaped the child.
    std::optional<int> status_;
};

class QuoveraSimReplay : public ::testing::Test {
protected:
    fs::path writeRecord(const std::string& bytes) {
        // The name is the same for each call, so a later record replaces the earlier one within a
        // test.
        fs::path file = dir / "QVzaznam.txt";
        writeFileBytes(file, bytes);
        return file;
    }
    std::vector<std::string> replayArgs(const fs::path& file) const {
        // The test's own directory serves as configuration directory, which puts the link at
        // `quovera/ports/COM5` below it.
        return {"--replay", file.string(), "--port", "COM5", "--config", dir.path().string()};
    }
    // The simulator's pty, once it has linked it.
    std::unique_ptr<ProgramEnd> openPort(SimProcess& process) const {
        // The link exists once this line is printed; opening the path earlier could find nothing
        // there.
        EXPECT_TRUE(process.waitForOutput("COM5 -> ")) << process.err;
        return std::make_unique<ProgramEnd>((dir.path() / "quovera/ports/COM5").string());
    }

    TempDir dir;
};

TEST_F(QuoveraSimReplay, PlaysTheDataLinesAsSentencesThenFallsSilent) {
    fs::path file = writeRecord(Head + dataLine(100, 1001) + dataLine(130, 1002) +
                                dataLine(160, 1003) + dataLine(190, 1004));
    SimProcess process(replayArgs(file));
    std::unique_ptr<ProgramEnd> program = openPort(process);
    for (int left : {1001, 1002, 1003, 1004}) {
        EXPECT_EQ(program->readLine(), sentenceFor(left));
    }
    EXPECT_TRUE(process.waitForOutput("quovera-sim: replay ended: 4 lines played\n"));
    EXPECT_EQ(program->readAllUntil(Clock::now() + 1500ms), "");
    program->send("$P?");
    EXPECT_EQ(program->readLine(), "pn=025") << "the instrument still answers";
    // `terminate` reads both pipes to their end, so the checks below see the complete output.
    EXPECT_EQ(process.terminate(), 0);
    // The first and last times lie 190 - 100 = 90 ms apart, shown as 0.1 s.
    EXPECT_NE(process.out.find("replaying " + file.string() + " (Záznam): 4 lines in 0.1 s"),
              std::string::npos)
        << process.out;
    EXPECT_EQ(process.err, "");
}

TEST_F(QuoveraSimReplay, LoopStartsAgainAtTheFileFasterBySpeed) {
    // At speed 1 these seven sentences would take six seconds.
    fs::path file =
        writeRecord(Head + dataLine(1000, 1001) + dataLine(2000, 1002) + dataLine(3000, 1003));
    std::vector<std::string> args = replayArgs(file);
    // Speed divides the steps, so 1000 ms becomes 10 ms.
    args.insert(args.end(), {"--speed", "100", "--loop"});
    SimProcess process(args);
    std::unique_ptr<ProgramEnd> program = openPort(process);
    auto first = Clock::now();
    for (int left : {1001, 1002, 1003, 1001, 1002, 1003, 1001}) {
        EXPECT_EQ(program->readLine(), sentenceFor(left));
    }
    // The limit leaves ample time for a slow machine and still lies below the six seconds of speed
    // 1.
    EXPECT_LT(Clock::now() - first, 4s);
    EXPECT_EQ(process.terminate(), 0);
    // A looping replay does not report an end, even after it has passed the last line.
    EXPECT_EQ(process.out.find("replay ended"), std::string::npos);
    EXPECT_NE(process.out.find("quovera-sim: stopped: "), std::string::npos) << process.out;
}

TEST_F(QuoveraSimReplay, ASlowSpeedStretchesTheSteps) {
    fs::path file =
        writeRecord(Head + dataLine(0, 1001) + dataLine(100, 1002) + dataLine(200, 1003));
    std::vector<std::string> args = replayArgs(file);
    args.insert(args.end(), {"--speed", "0.5"});
    SimProcess process(args);
    std::unique_ptr<ProgramEnd> program = openPort(process);
    EXPECT_EQ(program->readLine(), sentenceFor(1001));
    auto first = Clock::now();
    EXPECT_EQ(program->readLine(), sentenceFor(1002));
    EXPECT_EQ(program->readLine(), sentenceFor(1003));
    // Two steps of 100 ms at half speed; the first line may have been read late, not early.
    EXPECT_GE(Clock::now() - first, 390ms);
}

TEST_F(QuoveraSimReplay, TwoRecordingsJoinedPlayOneAfterTheOther) {
    fs::path file = writeRecord(Head + dataLine(100, 1001) + dataLine(130, 1002) +
                                dataLine(160, 1003) + dataLine(40, 1004) + dataLine(70, 1005));
    SimProcess process(replayArgs(file));
    std::unique_ptr<ProgramEnd> program = openPort(process);
    for (int left : {1001, 1002, 1003, 1004, 1005}) {
        EXPECT_EQ(program->readLine(), sentenceFor(left));
    }
    EXPECT_TRUE(process.waitForOutput("quovera-sim: replay ended: 5 lines played\n"))
        << process.out;
    EXPECT_EQ(process.terminate(), 0);
    EXPECT_NE(process.out.find(": 5 lines in 0.1 s\n"), std::string::npos) << process.out;
    EXPECT_EQ(process.err, "quovera-sim: " + file.string() +
                               ":6: column 1 (#cas[ms]) steps back from 160 to 40: another "
                               "recording begins here, played after the file's mean step of 30 "
                               "ms\n");
}

// However it is asked to end, the simulator removes its link, and its status lines reach a file.
TEST_F(QuoveraSimReplay, EndsOnASignalWithItsLinkRemovedAndItsStatusWritten) {
    fs::path file = writeRecord(Head + dataLine(100, 1001) + dataLine(130, 1002));
    const fs::path link = dir / "quovera/ports/COM5";
    std::vector<std::string> args = replayArgs(file);
    // The loop keeps the replay going until the signal comes, however long the link takes to
    // appear.
    args.push_back("--loop");
    for (auto [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT},
                                std::pair{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(name);
        const fs::path status = dir / (std::string(name) + ".txt");
        SimProcess process(args, status);
        auto giveUp = Clock::now() + 10s;
        // Stdout goes to the file here, so `waitForOutput` has nothing to read and the link itself
        // tells when the port is ready.
        while (!fs::is_symlink(link) && Clock::now() < giveUp) {
            std::this_thread::sleep_for(10ms);
        }
        ProgramEnd program(link.string());
        EXPECT_EQ(program.readLine(), sentenceFor(1001));
        EXPECT_EQ(process.stop(signal), 0);
        // `is_symlink` looks at the link and not at its target, so a link left dangling would be
        // noticed as well.
        EXPECT_FALSE(fs::is_symlink(link)) << "a later pty may get its number";
        std::string out = readFileBytes(status);
        for (std::string line :
             {"quovera-sim: COM5 -> ", "quovera-sim: replaying ", "quovera-sim: stopped: "}) {
            EXPECT_NE(out.find(line), std::string::npos) << out;
        }
        EXPECT_TRUE(out.ends_with(" lines played\n")) << out;
    }
}

struct ProblemRow {
    const char* name;
    std::string bytes;
    std::optional<int> exitStatus;  // nothing: it plays and keeps running
    // Compared only for a row without an exit status, where the program reports how many lines it
    // played.
    int played;
    std::vector<std::string> messages;  // each one line of stderr after "quovera-sim: <file>"
};

TEST_F(QuoveraSimReplay, NamesTheLineOfEachProblemAndNeverWritesTheFile) {
    // Line numbers count the two header lines: a bad second data line is reported as `:4:`. The
    // value 1000000 has seven digits for the six columns 8-13. In the row with the wrong
    // difference, 1001 - 1250 gives the -249 of the message.
    const std::vector<ProblemRow> rows = {
        {"a malformed line is skipped",
         Head + dataLine(100, 1001) + "200\t1002\t1250\r\n" + dataLine(300, 1003),
         std::nullopt,
         2,
         {":4: 7 tab-separated columns wanted, found 3; line skipped"}},
        {"a field that is not a number",
         Head + dataLine(100, 1001) + "200\t1002\t1250\t-248\t850\t25,3\t12.6\r\n",
         std::nullopt,
         1,
         {":4: column 6 (telota[C]) is not a number: \"25,3\"; line skipped"}},
        {"a value too wide for the sentence",
         Head + "100\t1000000\t1250\t998750\t850\t25.3\t12.6\r\n" + dataLine(200, 1002),
         std::nullopt,
         1,
         {":3: column 2 (tlak L[Pa]) \"1000000\" does not fit columns 8-13 of the sentence; line "
          "skipped"}},
        {"a wrong difference is played",
         Head + "100\t1001\t1250\t7\t850\t25.3\t12.6\r\n",
         std::nullopt,
         1,
         {":3: column 4 (tlak dif.[Pa]) is 7, but column 2 minus column 3 is -249; played from "
          "columns 2 and "
          "3"}},
        {"no line can be played",
         Head + "x\r\n" + "100\t1\r\n",
         1,
         0,
         {":3: 7 tab-separated columns wanted, found 1; line skipped",
          ":4: 7 tab-separated columns wanted, found 2; line skipped", ": no line to play"}},
        {"the header and no data", Head, 1, 0, {": no line to play"}},
        {"an empty file",
         "",
         1,
         0,
         {":1: not a record file: the first line is not a note beginning with \"#\""}},
        {"a file without the header",
         "#\r\n" + dataLine(100, 1001),
         1,
         0,
         {":2: not a record file: the second line is not the header "
          "\"#cas[ms]<tab>tlak L[Pa]<tab>...\""}},
    };
    for (const ProblemRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::path file = writeRecord(row.bytes);
        // Taken before the program starts; a rewrite with identical bytes could still show in the
        // time.
        fs::file_time_type modified = fs::last_write_time(file);
        SimProcess process(replayArgs(file));
        if (row.exitStatus) {
            EXPECT_EQ(process.waitExit(), row.exitStatus);
        } else {
            EXPECT_TRUE(process.waitForOutput("replay ended: " + std::to_string(row.played) +
                                              " lines played"))
                << process.out << process.err;
            EXPECT_EQ(process.terminate(), 0);
        }
        std::string expected;
        for (const std::string& message : row.messages) {
            expected += "quovera-sim: " + file.string() + message + "\n";
        }
        // The whole of stderr is compared, so an additional message or another order fails too.
        EXPECT_EQ(process.err, expected);
        EXPECT_EQ(readFileBytes(file), row.bytes);
        EXPECT_EQ(fs::last_write_time(file), modified);
    }
}

TEST_F(QuoveraSimReplay, AFileThatCannotBeReadEndsItWithAMessage) {
    SimProcess missing(replayArgs(dir / "none.txt"));
    EXPECT_EQ(missing.waitExit(), 1);
    EXPECT_EQ(missing.err, "quovera-sim: cannot open " + (dir / "none.txt").string() +
                               ": No such file or directory\n");
    // On Linux a directory can be opened for reading and only the read fails, hence "cannot read"
    // here and "cannot open" above.
    SimProcess directory(replayArgs(dir.path()));
    EXPECT_EQ(directory.waitExit(), 1);
    EXPECT_TRUE(directory.err.starts_with("quovera-sim: cannot read " + dir.path().string()))
        << directory.err;
}

struct OptionRow {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(QuoveraSimReplay, RefusesOptionsThatDoNotFit) {
    std::string file = writeRecord(Head + dataLine(100, 1001)).string();
    // Refused options give exit status 2, while a bad record file gives 1. In the last row 3000.5
    // needs six characters for five columns; a plain 3000 would fit, because `decimalField` drops
    // the decimal of a whole number that is too wide.
    const std::vector<OptionRow> rows = {
        {"too slow", {"--replay", file, "--speed", "0.05"}, "--speed: 0.1 to 100"},
        {"too fast", {"--replay", file, "--speed", "101"}, "--speed: 0.1 to 100"},
        {"a speed that is no number",
         {"--replay", file, "--speed", "fast"},
         "--speed: not a number: fast"},
        {"a loop without a file", {"--loop"}, "--loop goes with --replay FILE"},
        {"a speed without a file", {"--speed", "2"}, "--speed goes with --replay FILE"},
        {"a replay at a rate",
         {"--replay", file, "--rate", "5"},
         "--replay cannot be combined with --rate"},
        {"a replay of fixed values",
         {"--replay", file, "--fixed", "1,2,3,4,5"},
         "--replay cannot be combined with --fixed"},
        {"a replay without its file", {"--replay"}, "--replay needs a value"},
        {"fixed values too wide for the sentence",
         {"--fixed", "1,2,3000.5,4,5"},
         "--fixed: telota[C] does not fit columns 36-40 of the sentence"},
    };
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.name);
        SimProcess process(row.args);
        EXPECT_EQ(process.waitExit(), 2);
        // The newline makes the message the complete first line; further text may follow it.
        EXPECT_TRUE(process.err.starts_with("quovera-sim: " + std::string(row.message) + "\n"))
            << process.err;
    }
}

}  // namespace
