// The real program (build/quovera) as a process of its own, in a virtual X display, with the
// simulator on COM2: a recording is started with a real click (xdotool), then the program is
// ended in each way the system can end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "link/serial_link.h"
#include "tests/app/window_manager_close.h"
#include "tests/support/sentences.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string Header =
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]\r\n";
constexpr int Sentences = 20;
// Generous: the machine is shared, and the sanitizer builds are slow.
constexpr auto Patience = std::chrono::seconds(60);

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds patience = Patience) {
    auto until = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A process started with execve; killed at the end if it still runs.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::filesystem::path& dir) {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {  // only async-signal-safe calls until execve
            if (chdir(dir.c_str()) == 0) {
                execve(args[0], args.data(), envp.data());
            }
            _exit(127);
        }
    }
    ~Child() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }
    // Whether it has ended; keeps its wait status then.
    bool ended() {
        int status = 0;
        if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
        }
        return status_.has_value();
    }
    // The wait status, or nothing when it has not ended within the patience.
    std::optional<int> waitForEnd(std::chrono::seconds patience = Patience) {
        waitUntil([this] { return ended(); }, patience);
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The signals a process ignores, from /proc.
uint64_t ignoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigIgn:", 0) == 0) {
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return 0;
}

class ProgramEnd : public ::testing::Test {
protected:
    explicit ProgramEnd(sim::Options options = quiet()) : instrument("COM2", options) {}

    static sim::Options quiet() {
        sim::Options options;
        options.rate = 0;  // only the sentences the test sends
        return options;
    }

    void SetUp() override {
        xdotool = programOnPath("xdotool");
        ASSERT_FALSE(xdotool.empty()) << "xdotool is missing: run scripts/setup";
        std::filesystem::create_directory(root / "work");
    }

    void startProgram() {
        display = std::make_unique<VirtualDisplay>();
        displayName = display->name();
        program = std::make_unique<Child>(
            std::vector<std::string>{QUOVERA_PROGRAM},
            environmentWith({"DISPLAY=" + displayName, "QT_QPA_PLATFORM=xcb",
                             "LSAN_OPTIONS=suppressions=" QUOVERA_LSAN_SUPPRESSIONS}),
            root / "work");
    }

    std::string xdo(const std::string& arguments) const {
        std::string command = "DISPLAY=" + displayName + " " + xdotool + " " + arguments;
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char chunk[256];
            while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
                output += chunk;
            }
            pclose(pipe);
        }
        return output;
    }

    // The X window id of the program's window once it is shown; empty if it never is (or the
    // program ended first).
    std::string shownWindow() const {
        std::string window;
        waitUntil([&] {
            window = xdo("search --name '^Quovera ver. 1.0$'");
            return !window.empty() || program->ended();
        });
        return window.substr(0, window.find('\n'));
    }

    std::string recordFile() const { return readFileBytes(root / "work" / "QVzaznam.txt"); }

    // Clicks "Spustit záznam" (its middle, in the window's coordinates) until the heading is in
    // the record file.
    void startRecording() {
        std::string window = shownWindow();
        ASSERT_FALSE(window.empty()) << "the window never showed";
        auto lastClick = Clock::time_point();
        ASSERT_TRUE(waitUntil([&] {
            if (Clock::now() - lastClick > std::chrono::seconds(3)) {
                xdo("mousemove --window " + window + " 516 480 click 1");
                lastClick = Clock::now();
            }
            return recordFile() == "#\r\n" + Header;
        })) << "no heading in the record file: "
            << recordFile();
    }

    // Sends the sentences and waits until every one is in the record file.
    void recordSentences() {
        for (int i = 0; i < Sentences; ++i) {
            instrument.sim->sendRaw(sentenceWithLeft(1000 + i));
        }
        ASSERT_TRUE(waitUntil([&] { return dataLines().size() == Sentences; }))
            << "not every line reached the file: " << recordFile();
    }

    std::vector<std::string> dataLines() const {
        std::vector<std::string> lines;
        std::string bytes = recordFile();
        std::size_t begin = bytes.find(Header);
        if (begin == std::string::npos) {
            return lines;
        }
        for (std::size_t at = begin + Header.size(), end = 0;
             (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(bytes.substr(at, end - at));
        }
        return lines;
    }

    // After the end: the heading and every sentence's line, in order, and the port free.
    void expectEveryLineAndThePortFree() {
        std::vector<std::string> lines = dataLines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(Sentences)) << recordFile();
        EXPECT_EQ(recordFile().rfind("#\r\n" + Header, 0), 0u);
        for (int i = 0; i < Sentences; ++i) {
            std::string rest = lines[i].substr(lines[i].find('\t'));
            EXPECT_EQ(rest, "\t" + std::to_string(1000 + i) + "\t1250\t" +
                                std::to_string(1000 + i - 1250) + "\t850\t25.3\t12.6");
        }
        TBlockSerial link;
        link.open("COM2");
        EXPECT_EQ(link.lastError(), 0) << "the next start cannot open the port";
    }

    // Ends the program and gives its wait status, or fails when it does not end.
    int endWith(const std::function<void()>& end) {
        end();
        std::optional<int> status = program->waitForEnd();
        EXPECT_TRUE(status.has_value()) << "the program hung";
        return status.value_or(-1);
    }

    TempDir root;
    SimulatedInstrument instrument;
    std::string xdotool;
    std::string displayName;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Child> program;
};

TEST_F(ProgramEnd, SigtermAndSighupCloseTheRecordingWriteTheSettingsAndFreeThePort) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(root / "work" / "QVzaznam.txt");
        std::filesystem::remove(root / "work" / "QVconfig.txt");
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(startRecording());
        ASSERT_NO_FATAL_FAILURE(recordSentences());
        int status = endWith([&] { kill(program->pid(), signal); });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        expectEveryLineAndThePortFree();
        EXPECT_EQ(readFileBytes(root / "work" / "QVconfig.txt"), "COM2\r\n/usr/bin/gnuplot\r\n");
    }
}

// Nobody is there to answer an error box when the session ends.
TEST_F(ProgramEnd, SigtermEndsTheProgramEvenWhenTheSettingsCannotBeWritten) {
    std::filesystem::remove(root / "work" / "QVconfig.txt");
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_NO_FATAL_FAILURE(recordSentences());
    std::filesystem::create_directory(root / "work" / "QVconfig.txt");  // cannot be written
    int status = endWith([&] { kill(program->pid(), SIGTERM); });
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    expectEveryLineAndThePortFree();
}

TEST_F(ProgramEnd, ADyingDisplayEndsTheProgramWithEveryLineAndThePortFree) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_NO_FATAL_FAILURE(recordSentences());
    int status = endWith([&] { kill(display->serverPid(), SIGKILL); });
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    expectEveryLineAndThePortFree();
}

TEST_F(ProgramEnd, AKilledProgramHasWrittenEveryLine) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_NO_FATAL_FAILURE(recordSentences());
    int status = endWith([&] { kill(program->pid(), SIGKILL); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
    expectEveryLineAndThePortFree();
}

TEST_F(ProgramEnd, TheProgramIgnoresSigpipe) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_FALSE(shownWindow().empty()) << "the window never showed";
    EXPECT_NE(ignoredSignals(program->pid()) & (uint64_t{1} << (SIGPIPE - 1)), 0u);
    endWith([&] { kill(program->pid(), SIGTERM); });
}

// The instrument holds an averaging window longer than 330 and answers every command late, so
// that a start first reads it in an exchange that holds the user-interface thread for that long,
// then asks whether to shorten it. The end comes while the exchange holds the thread.
struct CancelledStartCase {
    const char* name;
    bool afterYes;  // the end comes while the window is set, after "ANO" on the window question
    bool bySignal;  // SIGTERM, or the window manager's close
};

void PrintTo(const CancelledStartCase& c, std::ostream* out) {
    *out << c.name;
}

class CancelledStart : public ProgramEnd, public ::testing::WithParamInterface<CancelledStartCase> {
protected:
    CancelledStart() : ProgramEnd(longWindowAnsweredLate()) {}

    static sim::Options longWindowAnsweredLate() {
        sim::Options options = quiet();
        options.window = 50;
        options.answerDelayMs = 300;  // within the program's read time-out
        return options;
    }

    // Clicks at a point of the window (its own coordinates), again each second, until the
    // program has sent the command; false if it never does.
    bool clickUntilSent(const std::string& window, const std::string& point,
                        const std::string& command) {
        std::size_t before = instrument.sim->received().size();
        auto lastClick = Clock::time_point();
        return waitUntil([&] {
            if (Clock::now() - lastClick > std::chrono::seconds(1)) {
                xdo("mousemove --window " + window + " " + point + " click 1");
                lastClick = Clock::now();
            }
            return instrument.sim->received().find(command, before) != std::string::npos;
        });
    }

    bool lockFileLeft() const {
        for (const auto& entry :
             std::filesystem::directory_iterator(instrument.config.lockDirectory())) {
            if (entry.path().filename().string().starts_with("LCK..")) {
                return true;
            }
        }
        return false;
    }
};

const std::string StartButton = "516 480";
const std::string YesOnTheWindowQuestion = "372 380";
// The program is to end within a second; this only bounds a hang.
constexpr auto EndPatience = std::chrono::seconds(10);

TEST_P(CancelledStart, EndsTheProgramAndFreesThePortAndItsLock) {
    const CancelledStartCase& c = GetParam();
    const std::filesystem::path record = root / "work" / "QVzaznam.txt";
    if (c.afterYes) {
        writeFileBytes(record, "precious\r\n");  // so that the overwrite question would follow
    }
    ASSERT_NO_FATAL_FAILURE(startProgram());
    std::string window = shownWindow();
    ASSERT_FALSE(window.empty()) << "the window never showed";
    ASSERT_TRUE(clickUntilSent(window, StartButton, "$P?")) << "the start read no window";
    if (c.afterYes) {
        ASSERT_TRUE(clickUntilSent(window, YesOnTheWindowQuestion, "$PN033"))
            << "the window question was not answered";
    }
    auto endAsked = Clock::now();
    if (c.bySignal) {
        kill(program->pid(), SIGTERM);
    } else {
        ASSERT_TRUE(askWindowToClose(displayName, std::stoul(window)));
    }
    std::optional<int> status = program->waitForEnd(EndPatience);
    ASSERT_TRUE(status.has_value()) << "the program stays after the end of its window";
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - endAsked);
    std::printf("ended %lld ms after the %s\n", static_cast<long long>(took.count()),
                c.bySignal ? "signal" : "close");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(readFileBytes(root / "work" / "QVconfig.txt"), "COM2\r\n/usr/bin/gnuplot\r\n");
    EXPECT_EQ(readFileBytes(record), c.afterYes ? "precious\r\n" : "");
    EXPECT_EQ(std::filesystem::exists(record), c.afterYes);
    EXPECT_FALSE(lockFileLeft());
    TBlockSerial link;
    link.open("COM2");
    EXPECT_EQ(link.lastError(), 0) << "the next start cannot open the port";
}

INSTANTIATE_TEST_SUITE_P(
    DuringAnExchange, CancelledStart,
    ::testing::Values(CancelledStartCase{"ClosedWhileTheWindowIsRead", false, false},
                      CancelledStartCase{"SigtermWhileTheWindowIsRead", false, true},
                      CancelledStartCase{"ClosedWhileTheWindowIsSetAfterYes", true, false},
                      CancelledStartCase{"SigtermWhileTheWindowIsSetAfterYes", true, true}),
    [](const ::testing::TestParamInfo<CancelledStartCase>& info) { return info.param.name; });

}  // namespace
