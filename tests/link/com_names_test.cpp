/*
 * Checks how a COM name becomes a device path: an entry of that name in the ports directory comes
 * first, and the built-in table, reached through the name's number, serves the names without one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/com_names.h"
#include "tests/support/sim_fixture.h"

namespace {

TEST(ComNames, NumberOfAComName) {
    // The whole name has to match: capital COM, then digits without a leading zero, so COM01 is no
    // second spelling of COM1.
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"COM1", 1},
        {"COM10", 10},
        {"COM255", 255},
        {"COM0", std::nullopt},
        {"COM01", std::nullopt},
        {"com1", std::nullopt},
        {"COM", std::nullopt},
        {"COM1x", std::nullopt},
        {" COM1", std::nullopt},
        {"COM-1", std::nullopt},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(comNumber(name), number) << name;
    }
}

TEST(ComNames, DefaultTableCoversSerialUsbAndAcmDevices) {
    EXPECT_EQ(defaultComDevice(1), "/dev/ttyS0");
    EXPECT_EQ(defaultComDevice(4), "/dev/ttyS3");
    EXPECT_EQ(defaultComDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(defaultComDevice(8), "/dev/ttyUSB3");
    EXPECT_EQ(defaultComDevice(9), "/dev/ttyACM0");
    EXPECT_EQ(defaultComDevice(10), "/dev/ttyACM1");
    EXPECT_EQ(defaultComDevice(11), std::nullopt);
}

// COM3 and COM7 give the link's own target, though nothing need exist there. COM5 has no entry and
// falls to the table; COM11 lies past its end.
TEST(ComNames, AnEntryInThePortsDirectoryWinsEvenWhenDangling) {
    ScopedConfigHome config;
    EXPECT_EQ(comPortsDirectory(), config.path() / "quovera" / "ports");
    config.linkPort("COM3", "/dev/pts/99");
    config.linkPort("COM7", "/nowhere/at/all");
    EXPECT_EQ(resolveComName("COM3"), "/dev/pts/99");
    EXPECT_EQ(resolveComName("COM7"), "/nowhere/at/all");
    EXPECT_EQ(resolveComName("COM5"), "/dev/ttyUSB0");
    EXPECT_EQ(resolveComName("COM11"), std::nullopt);
    EXPECT_EQ(resolveComName("LPT1"), std::nullopt);
}

TEST(ComNames, RelativeLinksResolveFromThePortsDirectory) {
    ScopedConfigHome config;
    config.linkPort("COM2", "../devices/tty");
    // The ".." stays in the path as written.
    EXPECT_EQ(resolveComName("COM2"),
              (config.path() / "quovera" / "ports" / "../devices/tty").string());
}

}  // namespace
