/*
 * Checks the text side of the port locks without touching a device or a lock file: the file name
 * made from a device path, the content written, the process id read back from various programs'
 * formats, and the decision whether a lock is stale. That decision builds on the reading, since a
 * lock is judged by the process it names and, if it names none, by its age. The last tests fix the
 * wording of the messages about rights and locks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "link/link_messages.h"
#include "link/port_lock_text.h"
#include "tests/support/lock_contents.h"

namespace {

TEST(PortLockText, TheLockFileIsNamedAfterTheDevice) {
    // A leading "/dev/" is dropped and the slashes left become underscores, so "/dev/pts/5" gives
    // "pts_5". The path outside /dev keeps only its last part.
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

// The number is set to the right: 4242 has four digits and gets six spaces, which with the line
// feed makes 11 bytes.
TEST(PortLockText, TheContentIsTheProcessIdInTenColumnsAndALineFeed) {
    EXPECT_EQ(lockFileContent(4242), "      4242\n");
    EXPECT_EQ(lockFileContent(1), "         1\n");
    EXPECT_EQ(lockFileContent(4194304), "   4194304\n");
}

TEST(PortLockText, TheProcessIdIsReadBack) {
    struct Case {
        const char* name;
        std::string content;
        std::optional<long> pid;
    };
    // The first field must consist of digits alone and give a value from 1 to 2147483647; a name
    // may follow after a space or tab. Four bytes are read as a binary number only if they are not
    // text, so "123\n" gives 123. A fifth byte makes a binary content invalid.
    const Case cases[] = {
        {"ours, ten columns", "      4242\n", 4242},
        {"digits and a line feed", "4242\n", 4242},
        {"digits alone", "4242", 4242},
        {"spaces before", "  17", 17},
        {"minicom", "      1234 minicom jan\n", 1234},
        {"a name after a tab", "\t77\tpicocom\n", 77},
        {"spaces after", "  12 \n", 12},
        {"CR LF", "  12\r\n", 12},
        {"the largest process id", "2147483647\n", 2147483647},
        {"binary", binaryPid(4242), 4242},
        {"binary, large", binaryPid(4194304), 4194304},
        {"text of 4 bytes is text", "123\n", 123},
        {"empty", "", std::nullopt},
        {"a line feed", "\n", std::nullopt},
        {"spaces", "          \n", std::nullopt},
        {"zero", "     0\n", std::nullopt},
        {"negative", "    -5\n", std::nullopt},
        {"plus sign", "    +5\n", std::nullopt},
        {"letters in the field", "  12ab\n", std::nullopt},
        {"a name first", "minicom 1234\n", std::nullopt},
        {"beyond 31 bits", "2147483648\n", std::nullopt},
        {"beyond any number", "99999999999999999999999\n", std::nullopt},
        {"binary zero", binaryPid(0), std::nullopt},
        {"binary negative", binaryPid(-7), std::nullopt},
        {"binary of 5 bytes", binaryPid(4242) + '\0', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lockFilePid(c.content), c.pid) << c.name;
    }
    EXPECT_EQ(lockFilePid(lockFileContent(31337)), 31337);
}

TEST(PortLockText, OnlyALockWhoseOwnerHasCertainlyEndedOrThatNamesNoneForLongIsStale) {
    // Replaces the question to the system by a fixed answer: with 200 passed in, process 200 has
    // ended and every other one runs.
    const auto endedAre = [](long ended) { return [ended](long pid) { return pid == ended; }; };
    struct Case {
        const char* name;
        std::optional<std::string> content;
        double ageSeconds;
        bool stale;
    };
    // A process id decides alone, whatever the age: 200 is stale at 0 seconds, 100 is not after an
    // hour. Without one the age counts, and the limit itself is already stale. A negative age
    // counts as young. Content that could not be read, nullopt, is not stale even after an hour,
    // unlike content that is empty.
    const Case cases[] = {
        {"its process runs", lockFileContent(100), 3600, false},
        {"its process has ended", lockFileContent(200), 0, true},
        {"minicom's, running", "       100 minicom jan\n", 3600, false},
        {"minicom's, ended", "       200 minicom jan\n", 3600, true},
        {"binary, running", binaryPid(100), 3600, false},
        {"binary, ended", binaryPid(200), 0, true},
        {"empty, just made", "", 0, false},
        {"empty, a moment ago", "", YoungLockSeconds - 0.5, false},
        {"empty, long ago", "", YoungLockSeconds, true},
        {"no process id, just made", "garbage\n", 1, false},
        {"no process id, long ago", "garbage\n", 60, true},
        {"changed in the future", "", -60, false},
        {"unreadable, just made", std::nullopt, 0, false},
        {"unreadable, long ago", std::nullopt, 3600, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lockIsStale(c.content, c.ageSeconds, endedAre(200)), c.stale) << c.name;
    }
}

TEST(LinkMessages, AnOpenWithoutRightsNamesTheDeviceAndItsGroup) {
    // The group is put in as given, so a number in place of a name appears unchanged.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/dev/ttyUSB0", "dialout", "chyba - k portu /dev/ttyUSB0 nejsou prava (skupina dialout)"},
        {"/dev/pts/3", "tty", "chyba - k portu /dev/pts/3 nejsou prava (skupina tty)"},
        {"/dev/ttyACM0", "1234", "chyba - k portu /dev/ttyACM0 nejsou prava (skupina 1234)"},
    };
    for (const auto& [device, group, message] : cases) {
        EXPECT_EQ(accessDeniedMessage(device, group), message);
    }
}

TEST(LinkMessages, ALockInTheWayIsToldWithItsFileAndProcess) {
    EXPECT_EQ(portHeldMessage("/run/lock/LCK..ttyUSB0", 1234),
              "chyba - port drzi jiny program (/run/lock/LCK..ttyUSB0, proces 1234)");
    // Without a known process the message leaves out the whole "proces" part, comma included.
    EXPECT_EQ(portHeldMessage("/run/lock/LCK..ttyS0", std::nullopt),
              "chyba - port drzi jiny program (/run/lock/LCK..ttyS0)");
    EXPECT_EQ(staleLockMessage("/var/lock/LCK..pts_3"),
              "chyba - zastaraly zamek portu nelze odstranit (/var/lock/LCK..pts_3)");
}

}  // namespace
