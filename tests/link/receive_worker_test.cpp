#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "link/receive_worker.h"
#include "link/sentence.h"
#include "tests/support/sim_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string Good = "$ZWQVY,  1000,      ,  1250,      , 25.3,12.6,  850";
const std::string BadField = "$ZWQVY,  10x0,      ,  1250,      , 25.3,12.6,  850";

// The test's own thread plays the user-interface thread: it runs the handed-over calls.
class ReceiveWorkerTest : public ::testing::Test {
protected:
    ReceiveWorkerTest() : instrument("COM4", quiet()) {
        link.open("COM4");
        link.configure(38400, 8, 'N', 0, false, false);
        calls.decodeSentence = [this](const std::string& line) {
            decoded.push_back(line);
            return decodeSentence(line).has_value();
        };
        calls.writeRecordLine = [this] { ++recordLines; };
        calls.reportFailure = [this](const std::string& what) { failures.push_back(what); };
    }

    static sim::Options quiet() {
        sim::Options options;
        options.rate = 0;
        return options;
    }

    // Runs handed-over calls until `count` sentences were decoded, or a generous bound passes.
    void serviceUntilDecoded(std::size_t count) {
        auto giveUp = Clock::now() + 10s;
        while (decoded.size() < count && Clock::now() < giveUp) {
            handOver.runPending();
            std::this_thread::sleep_for(1ms);
        }
    }

    SimulatedInstrument instrument;
    TBlockSerial link;
    HandOver handOver;
    SentenceCalls calls;
    std::vector<std::string> decoded;
    int recordLines = 0;
    std::vector<std::string> failures;
};

TEST_F(ReceiveWorkerTest, HandsOverDecodeThenRecordForEachAcceptedSentence) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw("ok\r\npn=025\r\n" + Good + "\r\nshort\r\n" + Good + "\r\n");
    serviceUntilDecoded(2);
    worker.stop();
    EXPECT_EQ(decoded, (std::vector<std::string>{Good, Good}));
    EXPECT_EQ(recordLines, 2);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ReceiveWorkerTest, ABadFieldDropsTheSentenceAndReceptionGoesOn) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(BadField + "\r\n" + Good + "\r\n");
    serviceUntilDecoded(2);
    worker.stop();
    EXPECT_EQ(decoded, (std::vector<std::string>{BadField, Good}));
    EXPECT_EQ(recordLines, 1);
}

TEST_F(ReceiveWorkerTest, AFailingRecordLineIsReportedOnceAndReceptionGoesOn) {
    calls.writeRecordLine = [] { throw std::runtime_error("disk full"); };
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n" + Good + "\r\n" + Good + "\r\n");
    serviceUntilDecoded(3);
    worker.stop();
    EXPECT_EQ(decoded.size(), 3u);
    EXPECT_EQ(failures, (std::vector<std::string>{"disk full"}));
}

TEST_F(ReceiveWorkerTest, AStopRunsThePendingCallsAndDoesNotDeadlock) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    instrument.sim->sendRaw(Good + "\r\n" + Good + "\r\n");
    // Nobody services the hand-over meanwhile: the worker waits inside its first call.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(decoded.empty());
    auto start = Clock::now();
    worker.stop();
    EXPECT_TRUE(worker.ended());
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_GE(decoded.size(), 1u);
    EXPECT_EQ(recordLines, static_cast<int>(decoded.size()));
}

TEST_F(ReceiveWorkerTest, ASentenceArrivingAfterTheStopRequestIsStillHandedOver) {
    Tvlakno_com worker(link, handOver, calls, "COM4");
    std::this_thread::sleep_for(100ms);  // the worker is inside its receive
    std::thread late([this] {
        std::this_thread::sleep_for(150ms);
        instrument.sim->sendRaw(Good + "\r\n");
    });
    worker.stop();
    late.join();
    EXPECT_EQ(decoded, std::vector<std::string>{Good});
    EXPECT_EQ(recordLines, 1);
}

TEST(ReceiveWorkerClosedLink, StopsAtOnceAndHandsOverNothing) {
    ScopedConfigHome config;
    config.linkPort("COM4", config.path() / "absent");
    TBlockSerial link;  // never opened
    HandOver handOver;
    int calls = 0;
    SentenceCalls sentenceCalls{[&calls](const std::string&) { return ++calls > 0; }, [] {},
                                [](const std::string&) {},
                                [&calls](const std::string&) { ++calls; }};
    Tvlakno_com worker(link, handOver, sentenceCalls, "COM4");
    std::this_thread::sleep_for(300ms);
    auto start = Clock::now();
    worker.stop();
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(calls, 0);
}

}  // namespace
