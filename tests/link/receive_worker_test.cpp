/*
 * Runs Tvlakno_com against a simulated instrument and checks what comes out through the
 * SentenceCalls callbacks. Lines sent with sendRaw reach the worker's thread over a TBlockSerial;
 * it writes the record line there and leaves the decoding in a HandOver, where it waits until the
 * test's thread calls runPending or stop. So a test that runs nothing sees recordLines grow while
 * decoded stays empty. Exact comparisons come after stop, when the results are final. Later tests
 * take the device away, bring it back, or begin with no port at all.
 */
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "link/receive_worker.h"
#include "link/sentence.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The first number tells these lines apart in a record: Good gives pressureLeft 1000, Second 2000,
// Third 3000.
const std::string Good = "$ZWQVY,  1000,      ,  1250,      , 25.3,12.6,  850";
const std::string Second = "$ZWQVY,  2000,      ,  1250,      , 25.3,12.6,  850";
const std::string Third = "$ZWQVY,  3000,      ,  1250,      , 25.3,12.6,  850";
const std::string BadField = "$ZWQVY,  10x0,      ,  1250,      , 25.3,12.6,  850";

// The ids of this process's threads.
std::set<std::string> threadIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

// The one thread that was not there before, or empty.
std::string newThread(const std::set<std::string>& before) {
    // set_difference needs both ranges sorted, which std::set gives. With 100 before and 100, 107
    // now the answer is 107; with two newcomers it is empty, so a caller keeps asking instead of
    // watching the wrong thread.
    std::set<std::string> now = threadIds();
    std::vector<std::string> added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    return added.size() == 1 ? added.front() : std::string();
}

// Whether the thread is blocked in poll(), as the worker is while it waits inside a receive.
bool waitsInPoll(const std::string& thread) {
    // The kernel puts the number of the system call a thread is blocked in first in this file, or
    // a word when it is not blocked. The word, or a thread that is gone, makes the extraction
    // fail.
    std::ifstream syscall("/proc/self/task/" + thread + "/syscall");
    long number = -1;
    if (!(syscall >> number)) {
        return false;  // "running"
    }
#ifdef SYS_poll
    // Some architectures have no poll system call and serve poll() through ppoll, hence the guard
    // here and the second number below.
    if (number == SYS_poll) {
        return true;
    }
#endif
    return number == SYS_ppoll;
}

// The test's own thread plays the user-interface thread: it runs the handed-over calls. The
// record lines are written on the worker's thread.
class ReceiveWorkerTest : public ::testing::Test {
protected:
    ReceiveWorkerTest() : instrument("COM4", quiet()) {
        link.open("COM4");
        link.configure(38400, 8, 'N', 0, false, false);
        calls.decodeSentence = [this](const std::string& line, AcceptanceTime) {
            decoded.push_back(line);
            return decodeSentence(line).has_value();
        };
        // The value is stored before the count goes up, so a test that has seen the count reach n
        // does not read a value older than the nth line's.
        calls.writeRecordLine = [this](const Reading& reading) {
            recordedLeft = reading.pressureLeft;
            ++recordLines;
        };
        calls.reportFailure = [this](const std::string& what) { failures.push_back(what); };
        calls.appendLog = [this](const std::string& line) { log.push_back(line); };
    }

    static sim::Options quiet() {
        sim::Options options;
        options.rate = 0;
        return options;
    }

    // Runs handed-over calls until `count` sentences were decoded, or a generous bound passes.
    void serviceUntilDecoded(std::size_t count) {
        serviceUntil([&] { return decoded.size() >= count; });
    }

    void serviceUntil(const std::function<bool()>& done) { serviceUntil(handOver, done); }

    static void serviceUntil(HandOver& uiSide, const std::function<bool()>& done) {
        auto giveUp = Clock::now() + 10s;
        while (!done() && Clock::now() < giveUp) {
            uiSide.runPending();
            std::this_thread::sleep_for(1ms);
        }
    }

    // Members are built in this order, so COM4 is there when the constructor opens the link. The
    // worker is a local of each test and ends before the members it was given.
    SimulatedInstrument instrument;
    TBlockSerial link;
    HandOver handOver;
    SentenceCalls calls;
    std::vector<std::string> decoded;
    // Written on the worker's thread and read by the test meanwhile, so atomic. The plain vectors
    // are filled by handed-over calls on the test's own thread.
    std::atomic<int> recordLines{0};
    std::atomic<int32_t> recordedLeft{0};  // of the latest record line
    std::vector<std::string> failures;
    std::vector<std::string> log;
};

TEST_F(ReceiveWorkerTest, RecordsAndShowsEachAcceptedSentence) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw("ok\r\npn=025\r\n" + Good + "\r\nshort\r\n" + Second + "\r\n");
    serviceUntilDecoded(2);
    worker.stop();
    EXPECT_EQ(decoded, (std::vector<std::string>{Good, Second}));
    EXPECT_EQ(recordLines, 2);
    EXPECT_EQ(recordedLeft, 2000);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ReceiveWorkerTest, TheWorkerRecordsWithoutWaitingAndABurstWakesTheUiThreadOnce) {
    std::atomic<int> wakes{0};
    handOver.setWake([&wakes] { ++wakes; });
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n" + Second + "\r\n" + Third + "\r\n" + Good + "\r\n");
    // Nobody runs the handed-over calls meanwhile: the worker goes on all the same. Once it
    // writes the fourth line, the first three wait to be shown.
    ASSERT_TRUE(waitUntil([this] { return recordLines == 4; }));
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(wakes, 1);
    handOver.runPending();
    // The fourth sentence may be recorded but not yet handed over, so three are certain here; stop
    // delivers whatever remains.
    ASSERT_GE(decoded.size(), 3u) << "all that wait, in one wake";
    worker.stop();
    EXPECT_EQ(decoded, (std::vector<std::string>{Good, Second, Third, Good}));
    EXPECT_EQ(recordedLeft, 1000);
}

TEST_F(ReceiveWorkerTest, ABadFieldDropsTheSentenceWholeAndReceptionGoesOn) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(BadField + "\r\n" + Good + "\r\n");
    serviceUntilDecoded(1);
    worker.stop();
    EXPECT_EQ(decoded, (std::vector<std::string>{Good}));
    EXPECT_EQ(recordLines, 1);
    EXPECT_EQ(recordedLeft, 1000);
}

TEST_F(ReceiveWorkerTest, AFailingRecordLineIsReportedOnceAndReceptionGoesOn) {
    // Counts before it throws, so recordLines is the number of attempts: three attempts, one
    // report.
    calls.writeRecordLine = [this](const Reading&) {
        ++recordLines;
        throw std::runtime_error("disk full");
    };
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n" + Second + "\r\n" + Third + "\r\n");
    serviceUntilDecoded(3);
    worker.stop();
    EXPECT_EQ(recordLines, 3);
    EXPECT_EQ(failures, (std::vector<std::string>{"disk full"}));
}

TEST_F(ReceiveWorkerTest, AStopShowsTheWaitingSentencesAndDoesNotDeadlock) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n" + Second + "\r\n");
    // Nothing is run while waiting, so sentences are still queued when stop is called on the very
    // thread that has to run them.
    ASSERT_TRUE(waitUntil([this] { return recordLines == 2; }));
    EXPECT_TRUE(decoded.empty());
    auto start = Clock::now();
    worker.stop();
    EXPECT_TRUE(worker.ended());
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(decoded, (std::vector<std::string>{Good, Second}));
}

TEST_F(ReceiveWorkerTest, ASentenceArrivingAfterTheStopRequestIsStillHandedOver) {
    const std::set<std::string> threadsBefore = threadIds();
    Tvlakno_com worker(link, handOver, calls, "COM4");
    std::string workerThread;
    // The worker must already be inside a receive. Stopped earlier, it could end without starting
    // one, and the sentence sent below would never be read.
    ASSERT_TRUE(waitUntil([&] {
        workerThread = newThread(threadsBefore);
        return !workerThread.empty() && waitsInPoll(workerThread);
    })) << "the worker never waited inside its receive";
    std::thread late([this] {
        // The empty call runs when the test's thread serves the hand-over, which it first does
        // inside stop. synchronize returns after that, so the sentence cannot be sent too early.
        handOver.synchronize([] {});  // runs once the stop has been asked for
        instrument.sim->sendRaw(Good + "\r\n");
    });
    worker.stop();
    // Joining before the stop would hang: the thread waits for a call that stop has to run.
    late.join();
    EXPECT_EQ(decoded, std::vector<std::string>{Good});
    EXPECT_EQ(recordLines, 1);
}

TEST_F(ReceiveWorkerTest, ALostDeviceIsToldAndReceptionResumesWhenItIsBack) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n");
    serviceUntilDecoded(1);
    instrument.sim->vanish();
    serviceUntil([this] { return !log.empty(); });
    EXPECT_EQ(log, std::vector<std::string>{"chyba - spojeni s pristrojem preruseno"});
    EXPECT_FALSE(link.isOpen());
    handOver.runPending();
    std::this_thread::sleep_for(1500ms);  // a retry or so finds nothing
    handOver.runPending();
    EXPECT_EQ(log.size(), 1u);

    sim::InstrumentSim back(quiet());  // the adapter plugged in again: a new device, same name
    back.linkAs(instrument.config.path(), "COM4");
    // Wait for the reopening before sending, as bytes sent earlier could be lost while the port is
    // opened and set up.
    serviceUntil([this] { return log.size() >= 2; });
    back.sendRaw(Good + "\r\n");
    serviceUntilDecoded(2);
    worker.stop();
    EXPECT_EQ(log, (std::vector<std::string>{"chyba - spojeni s pristrojem preruseno",
                                             "spojeni s pristrojem obnoveno"}));
    EXPECT_EQ(decoded.size(), 2u);
    EXPECT_EQ(recordLines, 2);
}

TEST(ReceiveWorkerClosedLink, APortThatAppearsLaterIsOpenedAndSetUp) {
    ScopedConfigHome config;
    config.linkPort("COM5", config.path() / "absent");
    TBlockSerial link;
    link.open("COM5");
    ASSERT_FALSE(link.isOpen());
    HandOver handOver;
    std::vector<std::string> log;
    int decoded = 0;
    // The last two callbacks have the same signature, so the compiler would not notice them
    // swapped: failures are ignored, log lines kept.
    SentenceCalls sentenceCalls{
        [&decoded](const std::string&, AcceptanceTime) { return ++decoded > 0; },
        [](const Reading&) {}, [](const std::string&) {},
        [&log](const std::string& line) { log.push_back(line); }};
    Tvlakno_com worker(link, handOver, sentenceCalls, "COM5");
    std::this_thread::sleep_for(1500ms);
    handOver.runPending();
    EXPECT_TRUE(log.empty()) << "a port that is not there is not news";

    sim::InstrumentSim instrument;
    // The device starts on other settings, so the checks at the end speak for the worker's
    // configuring and not for what it found.
    setLineSettings(instrument.devicePath(), unusualLineSettings(instrument.devicePath()));
    instrument.linkAs(config.path(), "COM5");
    auto giveUp = Clock::now() + 10s;
    while (decoded == 0 && Clock::now() < giveUp) {
        handOver.runPending();
        std::this_thread::sleep_for(1ms);
    }
    worker.stop();
    EXPECT_EQ(log, std::vector<std::string>{"spojeni s pristrojem obnoveno"});
    EXPECT_GT(decoded, 0);
    termios line = lineSettingsOf(instrument.devicePath());
    EXPECT_EQ(cfgetispeed(&line), B38400);
    // Masked to these flags, CS8 alone means eight data bits, no parity, one stop bit and no
    // hardware flow control.
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
}

TEST(ReceiveWorkerClosedLink, StopsAtOnceAndHandsOverNothing) {
    ScopedConfigHome config;
    config.linkPort("COM4", config.path() / "absent");
    TBlockSerial link;  // never opened
    HandOver handOver;
    // Counts decoded sentences and log lines alike, so zero rules out both.
    int calls = 0;
    SentenceCalls sentenceCalls{
        [&calls](const std::string&, AcceptanceTime) { return ++calls > 0; }, [](const Reading&) {},
        [](const std::string&) {}, [&calls](const std::string&) { ++calls; }};
    Tvlakno_com worker(link, handOver, sentenceCalls, "COM4");
    std::this_thread::sleep_for(300ms);
    auto start = Clock::now();
    worker.stop();
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(calls, 0);
}

}  // namespace
