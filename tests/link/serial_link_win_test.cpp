// The Windows serial link: ports that cannot be opened and the closed link everywhere; lines,
// time-outs and bounds on a pair of linked ports where one is given. With them the Windows
// tick count.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "link/serial_link.h"
#include "recording/tick.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The steady clock keeps the measured times free of changes to the system time.
long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The description becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores; the name is what is passed to open.
struct UnopenablePort {
    const char* description;
    const char* name;
};

// Google Test finds this by argument type and uses it when it prints a parameter, in place of the
// struct's raw bytes. The quotes keep an empty name visible.
void PrintTo(const UnopenablePort& port, std::ostream* out) {
    *out << '"' << port.name << '"';
}

class SerialLinkOpenFailure : public ::testing::TestWithParam<UnopenablePort> {};

TEST_P(SerialLinkOpenFailure, LeavesTheLinkClosed) {
    TBlockSerial link;
    link.open(GetParam().name);
    EXPECT_EQ(link.lastError(), SerialOpenFailed);
    EXPECT_FALSE(link.isOpen());
}

// NUL is a device Windows will open, so the link has to notice afterwards that it is no serial
// port. COM199 counts on the machine having no port of that number.
INSTANTIATE_TEST_SUITE_P(Ports, SerialLinkOpenFailure,
                         ::testing::Values(UnopenablePort{"NoSuchComPort", "COM199"},
                                           UnopenablePort{"ADeviceThatIsNoSerialPort", "NUL"},
                                           UnopenablePort{"AnEmptyName", ""}),
                         [](const ::testing::TestParamInfo<UnopenablePort>& info) {
                             return info.param.description;
                         });

TEST(ClosedSerialLink, EveryOperationFailsAtOnce) {
    TBlockSerial link;
    link.open("COM199");
    const Clock::time_point start = Clock::now();
    // Starts as SerialOk so that the check below proves the call wrote it. The code handed back
    // and lastError must agree.
    int code = SerialOk;
    EXPECT_EQ(link.receiveTerminated(5000, "\r\n", code), "");
    EXPECT_EQ(code, SerialNotOpen);
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    link.send("$RE");
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    link.configure(38400, 8, 'N', 0, false, false);
    EXPECT_EQ(link.lastError(), SerialNotOpen);
    EXPECT_LT(msSince(start), 1000);
}

// Two serial ports linked to each other, named in QUOVERA_PORT_PAIR as "COMa COMb":
// scripts/test-windows links a pseudo-terminal pair into wine as COM41 and COM42; on Windows a
// null-modem cable or a virtual port pair does.
std::optional<std::pair<std::string, std::string>> linkedPortPair() {
    const char* names = std::getenv("QUOVERA_PORT_PAIR");
    if (names == nullptr) {
        return std::nullopt;
    }
    std::istringstream in(names);
    std::pair<std::string, std::string> pair;
    // Both names must be there; a single one counts as no pair, and anything after the second is
    // ignored.
    if (!(in >> pair.first >> pair.second)) {
        return std::nullopt;
    }
    return pair;
}

// `link` is the program's side, `peer` plays the instrument.
class SerialPortPair : public ::testing::Test {
protected:
    void SetUp() override {
        const auto names = linkedPortPair();
        if (!names) {
            // Returns from SetUp at once and marks the test as skipped, so its body never runs
            // with unopened ports.
            GTEST_SKIP() << "needs two linked serial ports: set QUOVERA_PORT_PAIR=\"COMa COMb\" "
                            "(scripts/test-windows links a pseudo-terminal pair)";
        }
        linkName = names->first;
        openOnTheLine(link, names->first);
        openOnTheLine(peer, names->second);
    }

    // Both ends get the same settings, as two ends of a serial line must. An assertion in here
    // ends only this helper, but a fatal failure during SetUp also keeps the test body from
    // running.
    static void openOnTheLine(TBlockSerial& port, const std::string& name) {
        port.open(name);
        ASSERT_EQ(port.lastError(), SerialOk) << name;
        port.configure(38400, 8, 'N', 0, false, false);
        ASSERT_EQ(port.lastError(), SerialOk) << name;
    }

    // Checks the sending side too, so a failed send shows up here and not as a puzzling time-out
    // in the link.
    void instrumentSends(std::string_view bytes) {
        peer.send(bytes);
        ASSERT_EQ(peer.lastError(), SerialOk);
    }

    std::string receive(int timeoutMs = 2000) { return link.receiveTerminated(timeoutMs, "\r\n"); }

    // Kept for the test that opens the same port a second time.
    std::string linkName;
    TBlockSerial link;
    TBlockSerial peer;
};

// "thr" is left over after two lines and must be joined to "ee" from the second send.
TEST_F(SerialPortPair, BytesAfterATerminatorBeginTheNextReceive) {
    instrumentSends("one\r\ntwo\r\nthr");
    EXPECT_EQ(receive(), "one");
    EXPECT_EQ(receive(), "two");
    instrumentSends("ee\r\n");
    EXPECT_EQ(receive(), "three");
    EXPECT_EQ(link.lastError(), SerialOk);
}

TEST_F(SerialPortPair, LoneCrAndLfAreData) {
    // Of the two CRs at the end, only the one right before the LF belongs to the terminator; the
    // other stays in the line.
    instrumentSends("a\rb\nc\n\r\r\n");
    EXPECT_EQ(receive(), "a\rb\nc\n\r");
}

TEST_F(SerialPortPair, EveryByteValueIsSentAndReceivedUnchanged) {
    // 0 to 255 in order hold no CR LF, so the terminator after them ends the line.
    std::string everyByte;
    for (int value = 0; value < 256; ++value) {
        everyByte.push_back(static_cast<char>(value));
    }
    // Goes from the program to the instrument, the other way round from most tests here. The
    // values include 0, which must not end the text, and 17 and 19, which a driver with software
    // flow control would swallow.
    link.send(everyByte + "\r\n");
    EXPECT_EQ(link.lastError(), SerialOk);
    EXPECT_EQ(peer.receiveTerminated(2000, "\r\n"), everyByte);
}

TEST_F(SerialPortPair, ATerminatorSplitAcrossWritesIsFound) {
    instrumentSends("abc\r");
    std::thread rest([this] {
        // Gives the first receive time to see the CR alone and wait for more.
        std::this_thread::sleep_for(100ms);
        peer.send("\ndef\r\n");
    });
    EXPECT_EQ(receive(), "abc");
    EXPECT_EQ(receive(), "def");
    rest.join();
}

TEST_F(SerialPortPair, ATimeOutKeepsTheGatheredBytesForTheNextReceive) {
    instrumentSends("$ZWQVY,  1000,  ");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(receive(200), "");
    EXPECT_EQ(link.lastError(), SerialTimeout);
    // Allows 50 ms less than the time-out asked for, as Windows timers are coarse.
    EXPECT_GE(msSince(start), 150);
    instrumentSends("rest of it\r\n");
    EXPECT_EQ(receive(), "$ZWQVY,  1000,  rest of it");
    EXPECT_EQ(link.lastError(), SerialOk);
}

// Six gaps of 60 ms add up to 360 ms, well over the time-out of 150 ms, though no single gap
// reaches it.
TEST_F(SerialPortPair, TheTimeOutBoundsEachWaitNotTheWholeLine) {
    std::thread trickle([this] {
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(60ms);
            peer.send("x");
        }
        peer.send("\r\n");
    });
    EXPECT_EQ(receive(150), "xxxxxx");
    trickle.join();
}

TEST_F(SerialPortPair, ASendMayOverlapAReceive) {
    std::string line;
    std::thread receiver([this, &line] { line = receive(3000); });
    std::this_thread::sleep_for(100ms);
    const Clock::time_point start = Clock::now();
    // On a handle opened without overlapped I/O, Windows would hold this write until the pending
    // read is done, up to 3000 ms. The 1000 ms bound tells the two apart.
    link.send("$RE");
    EXPECT_EQ(link.lastError(), SerialOk);
    EXPECT_LT(msSince(start), 1000);
    // Starts as a failure, so SerialOk can only come from the receive.
    int code = SerialIoFailed;
    // "$RE" as the terminator: the text before it is empty when exactly these bytes came first.
    EXPECT_EQ(peer.receiveTerminated(2000, "$RE", code), "");
    EXPECT_EQ(code, SerialOk);
    instrumentSends("after\r\n");
    receiver.join();
    EXPECT_EQ(line, "after");
}

TEST_F(SerialPortPair, EndlessBytesWithoutTerminatorEndTheReceiveAndAreDropped) {
    instrumentSends(std::string(3 * MaxLineBytes, 'x'));
    const Clock::time_point start = Clock::now();
    std::string line = receive(500);
    EXPECT_EQ(line, "");
    EXPECT_EQ(link.lastError(), SerialLineTooLong);
    EXPECT_LT(msSince(start), 5000);
    instrumentSends("\r\nok\r\n");
    // The noise is dropped in bounded chunks; a later line comes through whole.
    for (int i = 0; i < 10 && line != "ok"; ++i) {
        // The rest of the x's may come as a line before "ok" does, so up to ten receives are
        // allowed.
        line = receive(500);
    }
    EXPECT_EQ(line, "ok");
}

TEST_F(SerialPortPair, ASteadyTrickleWithoutTerminatorIsBoundedInTime) {
    std::atomic<bool> stop{false};
    std::thread trickle([this, &stop] {
        while (!stop) {
            // Every 20 ms a byte, so no wait reaches 100 ms and only the bound on the whole
            // receive can stop it.
            peer.send("y");
            std::this_thread::sleep_for(20ms);
        }
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(receive(100), "");
    EXPECT_EQ(link.lastError(), SerialLineTooLong);
    EXPECT_LT(msSince(start), 100 + ReceiveOverrunMs + 2000);
    // Stopping and joining first leaves the peer to this thread alone and makes the CR LF the last
    // bytes sent.
    stop = true;
    trickle.join();
    instrumentSends("\r\n");
    const std::string kept = receive();
    // The bytes gathered before the time bound must still be there: more than ten of them take
    // over 200 ms to arrive.
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.find_first_not_of('y'), std::string::npos);
}

TEST_F(SerialPortPair, OpeningEmptiesTheReceiveBuffer) {
    instrumentSends("old\r\npartial");
    EXPECT_EQ(receive(), "old");  // "partial" waits in the link's buffer
    instrumentSends("unread\r\n");
    std::this_thread::sleep_for(100ms);  // "unread" waits in the driver
    // Has to empty both places where old bytes wait. If either kept its share, the next receive
    // would give "partialunread", "partialnew" or "unread" instead of "new".
    link.open(linkName);
    ASSERT_EQ(link.lastError(), SerialOk);
    instrumentSends("new\r\n");
    EXPECT_EQ(receive(), "new");
}

TEST(TickCountOnWindows, AdvancesInMilliseconds) {
    const uint32_t before = TickCount();
    std::this_thread::sleep_for(100ms);
    const uint32_t elapsed = TickCount() - before;
    EXPECT_GE(elapsed, 90u);
    EXPECT_LE(elapsed, 1000u);
}

// The same milliseconds since the system's start as GetTickCount, which moves in steps of the
// system timer (up to about 16 ms), wrapping at 2^32.
TEST(TickCountOnWindows, CountsTheMillisecondsSinceTheSystemStarted) {
    const auto sinceStart = static_cast<uint32_t>(GetTickCount64());
    const auto apart = static_cast<int32_t>(TickCount() - sinceStart);
    EXPECT_LE(std::abs(apart), 100);
}

}  // namespace
