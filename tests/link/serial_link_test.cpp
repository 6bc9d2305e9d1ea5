#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/serial_link.h"
#include "tests/support/sim_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class SerialLinkTest : public ::testing::Test {
protected:
    SerialLinkTest() : instrument("COM3", quietOptions()) {
        link.open("COM3");
        link.configure(38400, 8, 'N', 0, false, false);
    }

    static sim::Options quietOptions() {
        sim::Options options;
        options.rate = 0;
        return options;
    }

    std::string receive(int timeoutMs = 2000) { return link.receiveTerminated(timeoutMs, "\r\n"); }

    SimulatedInstrument instrument;
    TBlockSerial link;
};

TEST_F(SerialLinkTest, OpensTheDeviceTheComNameIsLinkedTo) {
    EXPECT_EQ(link.lastError(), SerialOk);
    EXPECT_TRUE(link.isOpen());
}

TEST_F(SerialLinkTest, BytesAfterATerminatorBeginTheNextReceive) {
    instrument.sim->sendRaw("one\r\ntwo\r\nthr");
    EXPECT_EQ(receive(), "one");
    EXPECT_EQ(receive(), "two");
    instrument.sim->sendRaw("ee\r\n");
    EXPECT_EQ(receive(), "three");
    EXPECT_EQ(link.lastError(), SerialOk);
}

TEST_F(SerialLinkTest, LoneCrAndLfAreData) {
    instrument.sim->sendRaw("a\rb\nc\n\r\r\n");
    EXPECT_EQ(receive(), "a\rb\nc\n\r");
}

TEST_F(SerialLinkTest, ATerminatorSplitAcrossWritesIsFound) {
    instrument.sim->sendRaw("abc\r");
    std::thread rest([this] {
        std::this_thread::sleep_for(100ms);
        instrument.sim->sendRaw("\ndef\r\n");
    });
    EXPECT_EQ(receive(), "abc");
    EXPECT_EQ(receive(), "def");
    rest.join();
}

TEST_F(SerialLinkTest, ATimeOutKeepsTheGatheredBytesForTheNextReceive) {
    instrument.sim->sendRaw("$ZWQVY,  1000,  ");
    EXPECT_EQ(receive(100), "");
    EXPECT_EQ(link.lastError(), SerialTimeout);
    instrument.sim->sendRaw("rest of it\r\n");
    EXPECT_EQ(receive(), "$ZWQVY,  1000,  rest of it");
    EXPECT_EQ(link.lastError(), SerialOk);
}

TEST_F(SerialLinkTest, TheTimeOutBoundsEachWaitNotTheWholeLine) {
    std::thread trickle([this] {
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(60ms);
            instrument.sim->sendRaw("x");
        }
        instrument.sim->sendRaw("\r\n");
    });
    EXPECT_EQ(receive(150), "xxxxxx");
    trickle.join();
}

TEST_F(SerialLinkTest, ASendMayOverlapAReceive) {
    std::string line;
    std::thread receiver([this, &line] { line = receive(3000); });
    std::this_thread::sleep_for(100ms);
    link.send("$RE");
    ASSERT_TRUE(instrument.sim->waitReceived(3, 3000));
    EXPECT_EQ(instrument.sim->received(), "$RE");
    instrument.sim->sendRaw("after\r\n");
    receiver.join();
    EXPECT_EQ(line, "after");
}

TEST_F(SerialLinkTest, EndlessBytesWithoutTerminatorEndTheReceiveAndAreDropped) {
    instrument.sim->sendRaw(std::string(3 * MaxLineBytes, 'x'));
    auto start = Clock::now();
    std::string line = receive(500);
    EXPECT_EQ(line, "");
    EXPECT_EQ(link.lastError(), SerialLineTooLong);
    EXPECT_LT(msSince(start), 5000);
    instrument.sim->sendRaw("\r\nok\r\n");
    // The noise is dropped in bounded chunks; a later line comes through whole.
    for (int i = 0; i < 10 && line != "ok"; ++i) {
        line = receive(500);
    }
    EXPECT_EQ(line, "ok");
}

TEST_F(SerialLinkTest, ASteadyTrickleWithoutTerminatorIsBoundedInTime) {
    std::atomic<bool> stop{false};
    std::thread trickle([this, &stop] {
        while (!stop) {
            instrument.sim->sendRaw("y");
            std::this_thread::sleep_for(20ms);
        }
    });
    auto start = Clock::now();
    EXPECT_EQ(receive(100), "");
    EXPECT_EQ(link.lastError(), SerialLineTooLong);
    EXPECT_LT(msSince(start), 100 + ReceiveOverrunMs + 2000);
    stop = true;
    trickle.join();
    instrument.sim->sendRaw("\r\n");
    std::string kept = receive();
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.find_first_not_of('y'), std::string::npos);
}

TEST_F(SerialLinkTest, TheOpenIsExclusive) {
    TBlockSerial second;
    second.open("COM3");
    EXPECT_NE(second.lastError(), SerialOk);
    EXPECT_FALSE(second.isOpen());
}

TEST_F(SerialLinkTest, OpeningEmptiesTheReceiveBuffer) {
    instrument.sim->sendRaw("old\r\npartial");
    EXPECT_EQ(receive(), "old");
    link.open("COM3");
    instrument.sim->sendRaw("new\r\n");
    EXPECT_EQ(receive(), "new");
}

TEST_F(SerialLinkTest, AVanishedDeviceLooksLikeAClosedLink) {
    instrument.sim->vanish();
    auto start = Clock::now();
    EXPECT_EQ(receive(5000), "");
    EXPECT_EQ(link.lastError(), SerialDeviceLost);
    EXPECT_EQ(receive(5000), "");
    link.send("$CA");
    EXPECT_NE(link.lastError(), SerialOk);
    EXPECT_LT(msSince(start), 2000);
    EXPECT_FALSE(link.isOpen());
}

TEST(SerialLinkClosed, EveryOperationFailsAtOnce) {
    ScopedConfigHome config;
    TBlockSerial link;
    auto start = Clock::now();
    EXPECT_EQ(link.receiveTerminated(5000, "\r\n"), "");
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    link.send("$CA");
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    link.configure(38400, 8, 'N', 0, false, false);
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    EXPECT_LT(msSince(start), 1000);
}

TEST(SerialLinkClosed, PortsThatCannotBeOpenedLeaveTheLinkClosed) {
    ScopedConfigHome config;
    TempDir scratch;
    writeFileBytes(scratch / "plain-file", "not a tty");
    config.linkPort("COM1", scratch / "missing-device");
    config.linkPort("COM2", scratch / "plain-file");
    for (const char* name : {"COM1", "COM2", "COM0", "LPT1", ""}) {
        TBlockSerial link;
        link.open(name);
        EXPECT_EQ(link.lastError(), SerialOpenFailed) << name;
        EXPECT_FALSE(link.isOpen()) << name;
    }
}

}  // namespace
