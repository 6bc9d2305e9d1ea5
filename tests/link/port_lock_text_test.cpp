#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "link/link_messages.h"
#include "link/port_lock_text.h"

namespace {

TEST(PortLockText, TheLockFileIsNamedAfterTheDevice) {
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/ttyS3", "LCK..ttyS3"},
        {"/dev/ttyACM1", "LCK..ttyACM1"},
        {"/dev/pts/5", "LCK..pts_5"},
        {"/dev/serial/by-id/usb-x", "LCK..serial_by-id_usb-x"},
        {"/tmp/sim/device", "LCK..device"},
    };
    for (const auto& [device, name] : cases) {
        EXPECT_EQ(lockFileName(device), name) << device;
    }
}

TEST(PortLockText, TheContentIsTheProcessIdInTenColumnsAndALineFeed) {
    EXPECT_EQ(lockFileContent(4242), "      4242\n");
    EXPECT_EQ(lockFileContent(1), "         1\n");
    EXPECT_EQ(lockFileContent(4194304), "   4194304\n");
}

TEST(PortLockText, TheProcessIdIsReadBack) {
    const std::pair<std::string, std::optional<long>> cases[] = {
        {"      4242\n", 4242},
        {"4242\n", 4242},
        {"4242", 4242},
        {"  17", 17},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"          \n", std::nullopt},
        {"     0\n", std::nullopt},
        {"    -5\n", std::nullopt},
        {"  12ab\n", std::nullopt},
        {"  12 \n", std::nullopt},
        {std::string("\x92\x10\0\0", 4), std::nullopt},  // an old binary lock
    };
    for (const auto& [content, pid] : cases) {
        EXPECT_EQ(lockFilePid(content), pid) << content;
    }
    EXPECT_EQ(lockFilePid(lockFileContent(31337)), 31337);
}

TEST(LinkMessages, AnOpenWithoutRightsNamesTheDeviceAndItsGroup) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/dev/ttyUSB0", "dialout", "chyba - k portu /dev/ttyUSB0 nejsou prava (skupina dialout)"},
        {"/dev/pts/3", "tty", "chyba - k portu /dev/pts/3 nejsou prava (skupina tty)"},
        {"/dev/ttyACM0", "1234", "chyba - k portu /dev/ttyACM0 nejsou prava (skupina 1234)"},
    };
    for (const auto& [device, group, message] : cases) {
        EXPECT_EQ(accessDeniedMessage(device, group), message);
    }
}

}  // namespace
