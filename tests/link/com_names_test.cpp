/*
 * Checks how a COM name becomes a device path: an entry in the ports directory comes first, then
 * the table for COM1 to COM10, and other names give no value. The tests that use the directory
 * work in a ScopedConfigHome, under whose path it lies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/com_names.h"
#include "tests/support/sim_fixture.h"

namespace {

// The count restarts with each kind of device: 5 is ttyUSB0, so 8 is ttyUSB3.
TEST(ComNames, DefaultTableCoversSerialUsbAndAcmDevices) {
    EXPECT_EQ(defaultComDevice(1), "/dev/ttyS0");
    EXPECT_EQ(defaultComDevice(4), "/dev/ttyS3");
    EXPECT_EQ(defaultComDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(defaultComDevice(8), "/dev/ttyUSB3");
    EXPECT_EQ(defaultComDevice(9), "/dev/ttyACM0");
    EXPECT_EQ(defaultComDevice(10), "/dev/ttyACM1");
    EXPECT_EQ(defaultComDevice(11), std::nullopt);
}

TEST(ComNames, AnEntryInThePortsDirectoryWinsEvenWhenDangling) {
    ScopedConfigHome config;
    EXPECT_EQ(comPortsDirectory(), config.path() / "quovera" / "ports");
    config.linkPort("COM3", "/dev/pts/99");
    // The target does not exist, yet its text is the answer, not the table's device.
    config.linkPort("COM7", "/nowhere/at/all");
    EXPECT_EQ(resolveComName("COM3"), "/dev/pts/99");
    EXPECT_EQ(resolveComName("COM7"), "/nowhere/at/all");
    EXPECT_EQ(resolveComName("COM5"), "/dev/ttyUSB0");
    EXPECT_EQ(resolveComName("COM11"), std::nullopt);
    EXPECT_EQ(resolveComName("LPT1"), std::nullopt);
}

TEST(ComNames, TheSystemsPortsAreTheEntriesOfThePortsDirectory) {
    ScopedConfigHome config;
    EXPECT_TRUE(systemPortNames().empty());
    config.linkPort("COM15", "/dev/pts/98");
    config.linkPort("COM12", "/nowhere/at/all");
    std::vector<std::string> names = systemPortNames();
    // Sorted so that the order in which the names come does not matter.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"COM12", "COM15"}));
}

TEST(ComNames, RelativeLinksResolveFromThePortsDirectory) {
    ScopedConfigHome config;
    config.linkPort("COM2", "../devices/tty");
    // The ".." stays as written: the path is joined, not normalized.
    EXPECT_EQ(resolveComName("COM2"),
              (config.path() / "quovera" / "ports" / "../devices/tty").string());
}

}  // namespace
