// The Windows serial link where no serial device is needed: ports that cannot be opened, and the
// closed link's behaviour; with them the other Windows pieces of the platform layer.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "link/number_format.h"
#include "link/serial_link.h"
#include "recording/tick.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

struct UnopenablePort {
    const char* description;
    const char* name;
};

class SerialLinkOpenFailure : public ::testing::TestWithParam<UnopenablePort> {};

TEST_P(SerialLinkOpenFailure, LeavesTheLinkClosed) {
    TBlockSerial link;
    link.open(GetParam().name);
    EXPECT_EQ(link.lastError(), SerialOpenFailed);
    EXPECT_FALSE(link.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, SerialLinkOpenFailure,
    ::testing::Values(UnopenablePort{"no_such_com_port", "COM199"},
                      UnopenablePort{"a_device_that_is_no_serial_port", "NUL"},
                      UnopenablePort{"an_empty_name", ""}),
    [](const ::testing::TestParamInfo<UnopenablePort>& info) { return info.param.description; });

class ClosedSerialLink : public ::testing::Test {
protected:
    ClosedSerialLink() { link.open("COM199"); }

    TBlockSerial link;
};

TEST_F(ClosedSerialLink, ReceiveFailsAtOnceWhateverItsTimeOut) {
    const Clock::time_point start = Clock::now();
    int code = SerialOk;
    EXPECT_EQ(link.receiveTerminated(5000, "\r\n", code), "");
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(code, SerialNotOpen);
    EXPECT_EQ(link.lastError(), SerialNotOpen);
}

TEST_F(ClosedSerialLink, SendFails) {
    link.send("$RE");
    EXPECT_EQ(link.lastError(), SerialNotOpen);
}

TEST_F(ClosedSerialLink, ConfigureFails) {
    link.configure(38400, 8, 'N', 0, false, false);
    EXPECT_EQ(link.lastError(), SerialNotOpen);
}

TEST(TickCountOnWindows, AdvancesInMilliseconds) {
    const uint32_t before = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint32_t elapsed = TickCount() - before;
    // GetTickCount moves in steps of the system timer, up to about 16 ms.
    EXPECT_GE(elapsed, 80u);
    EXPECT_LE(elapsed, 1000u);
}

TEST(SystemNumberFormat, IsTheSystemLocalesSeparatorInTheAnsiCodePage) {
    char expected[8] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND, expected, sizeof expected), 0);
    EXPECT_EQ(systemNumberFormat().thousandsSeparator, std::string(expected));
}

}  // namespace
