/*
 * Checks TBlockSerial against simulated devices: first how the byte stream is cut into lines and
 * which code lastError gives, then the opening of ports, their lock files and access rights. A
 * port name such as COM3 resolves through a link in a test configuration. An open takes a lock
 * file where it can, and closing removes it; openInstrumentLine also sets the line and returns a
 * message when there is something to tell the user. A later call may replace the code, so tests
 * read it directly after the call in question. The rights tests fork and have to be started as
 * root.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "link/link_messages.h"
#include "link/port_lock_text.h"
#include "link/serial_link.h"
#include "tests/support/failing_calls.h"
#include "tests/support/lock_contents.h"
#include "tests/support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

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

    // An empty result can be an empty line or a failure; lastError tells them apart.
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
    // The terminator is a CR with an LF right behind it. The data ends in LF CR CR LF: the first
    // CR is followed by another CR and stays data, the second one ends the line.
    EXPECT_EQ(receive(), "a\rb\nc\n\r");
}

TEST_F(SerialLinkTest, ATerminatorSplitAcrossWritesIsFound) {
    instrument.sim->sendRaw("abc\r");
    // The pause lets the first receive take in the CR alone; it has to remember it until the LF
    // comes with the next write.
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
    // Six bytes 60 ms apart take 360 ms, well over the 150 ms allowed, yet no single gap is meant
    // to reach 150.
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
    // Three times the limit forces the end by length, not by time. What is left over may come back
    // as a failed receive or as a line of x, so the loop below takes up to ten tries to reach ok.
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
    // Gaps of about 20 ms are shorter than the 100 ms wait, so that wait alone would not end the
    // receive; ReceiveOverrunMs bounds it as a whole.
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
    // With the sender joined first, the CR LF is the last thing sent. The next receive then
    // returns the gathered y bytes: running out of time keeps them, unlike running over the
    // length, though both give SerialLineTooLong.
    stop = true;
    trickle.join();
    instrument.sim->sendRaw("\r\n");
    std::string kept = receive();
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.find_first_not_of('y'), std::string::npos);
}

TEST_F(SerialLinkTest, TheOpenIsExclusive) {
    // Both links are in one process, so the refusal must hold even when the port's owner is this
    // process itself.
    TBlockSerial second;
    second.open("COM3");
    EXPECT_NE(second.lastError(), SerialOk);
    EXPECT_FALSE(second.isOpen());
}

TEST_F(SerialLinkTest, OpeningEmptiesTheReceiveBuffer) {
    instrument.sim->sendRaw("old\r\npartial");
    EXPECT_EQ(receive(), "old");
    // Without the emptying, the last receive would give partialnew.
    link.open("COM3");
    instrument.sim->sendRaw("new\r\n");
    EXPECT_EQ(receive(), "new");
}

// Whether this process holds a descriptor on the device.
bool descriptorOpenOn(const std::string& device) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be closed while the directory is being read; the error overload then
        // gives an empty path, which matches no device, instead of throwing.
        if (fs::read_symlink(entry.path(), error) == device) {
            return true;
        }
    }
    return false;
}

// Named after the device, not the COM name, so two names for one device share a lock.
fs::path lockFileOf(const SimulatedInstrument& instrument) {
    return instrument.config.lockDirectory() / lockFileName(instrument.sim->devicePath());
}

TEST_F(SerialLinkTest, AVanishedDeviceIsLetGoAtOnce) {
    const std::string device = instrument.sim->devicePath();
    ASSERT_TRUE(descriptorOpenOn(device));
    ASSERT_TRUE(fs::exists(lockFileOf(instrument)));
    instrument.sim->vanish();
    EXPECT_EQ(receive(5000), "");
    EXPECT_EQ(link.lastError(), SerialDeviceLost);
    // A descriptor kept open would keep the device's number taken: the adapter, plugged in again,
    // would get the next one.
    EXPECT_FALSE(descriptorOpenOn(device));
    EXPECT_FALSE(fs::exists(lockFileOf(instrument)));
    // The loss is told by one receive; after it the link simply counts as closed.
    EXPECT_EQ(receive(5000), "");
    EXPECT_EQ(link.lastError(), SerialNotOpen);
}

TEST_F(SerialLinkTest, AVanishedDeviceLooksLikeAClosedLink) {
    instrument.sim->vanish();
    // Two receives of up to 5000 ms each and a send must fit in two seconds, so a lost device may
    // not use up the time-out.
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
        // A fresh link for each name, since a link that has told its message once keeps quiet the
        // next time.
        TBlockSerial link;
        EXPECT_EQ(openInstrumentLine(link, name), std::nullopt) << "no message but for rights";
        EXPECT_EQ(link.lastError(), SerialOpenFailed) << name;
        EXPECT_FALSE(link.isOpen()) << name;
    }
}

sim::Options quiet() {
    sim::Options options;
    options.rate = 0;
    return options;
}

TEST(SerialLinkLockFile, IsTakenAtTheOpenInTheUsualFormAndRemovedAtTheClose) {
    SimulatedInstrument instrument("COM3", quiet());
    {
        TBlockSerial link;
        link.open("COM3");
        ASSERT_EQ(link.lastError(), SerialOk);
        EXPECT_EQ(readFileBytes(lockFileOf(instrument)), lockFileContent(getpid()));
    }
    EXPECT_FALSE(fs::exists(lockFileOf(instrument)));
}

TEST(SerialLinkOpen, APortThatRefusesTheInstrumentsLineIsClosedAgainWithTheReason) {
    SimulatedInstrument instrument("COM3", quiet());
    TBlockSerial link;
    {
        // Refuses the line settings only until the block ends: the open gets as far as configuring
        // and fails there, and afterwards the same link can be opened normally.
        FailingCalls refusing(instrument.sim->devicePath(), FailingCalls::LineSettings);
        EXPECT_EQ(openInstrumentLine(link, "COM3"), std::nullopt) << "no message but for rights";
    }
    EXPECT_EQ(link.lastError(), SerialConfigFailed);
    EXPECT_FALSE(link.isOpen()) << "a port on other settings would pass for the instrument's";
    EXPECT_FALSE(fs::exists(lockFileOf(instrument))) << "the port is free for the next open";
    EXPECT_EQ(openInstrumentLine(link, "COM3"), std::nullopt);
    EXPECT_EQ(link.lastError(), SerialOk) << "once the line can be set";
    EXPECT_TRUE(link.isOpen());
}

TEST(SerialLinkLockFile, APortLockedByARunningProcessCannotBeOpened) {
    // A terminal program holds the port: any running process will do as its owner.
    const long running = getppid();
    struct Case {
        const char* name;
        std::string content;
        std::optional<long> told;
    };
    // The first ten characters of the usual form hold the process id; the minicom case keeps them
    // and adds its own text. The last two give no id but have just been written, and so count as
    // held: their owner may still be filling them in. Old files with such contents are removed, as
    // the next test shows.
    const Case cases[] = {
        {"ours", lockFileContent(running), running},
        {"minicom's", lockFileContent(running).substr(0, 10) + " minicom jan\n", running},
        {"binary", binaryPid(static_cast<int32_t>(running)), running},
        {"empty, just made", "", std::nullopt},
        {"no process id, just made", "garbage\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SimulatedInstrument instrument("COM3", quiet());
        writeFileBytes(lockFileOf(instrument), c.content);
        TBlockSerial link;
        EXPECT_EQ(openInstrumentLine(link, "COM3"),
                  portHeldMessage(lockFileOf(instrument).string(), c.told))
            << c.name;
        EXPECT_EQ(link.lastError(), SerialOpenFailed) << c.name;
        EXPECT_FALSE(link.isOpen()) << c.name;
        EXPECT_EQ(openInstrumentLine(link, "COM3"), std::nullopt) << c.name << ": told once";
        EXPECT_EQ(readFileBytes(lockFileOf(instrument)), c.content) << c.name << ": it stays";
    }
}

TEST(SerialLinkLockFile, TheLockOfAProcessThatHasEndedIsRemoved) {
    SimulatedInstrument instrument("COM3", quiet());
    const pid_t ended = endedProcess();
    ASSERT_GT(ended, 0);
    // An old lock with our own id must not count as held just because that process is running.
    // Empty and garbled files name no owner, so there the age decides.
    const std::pair<const char*, std::string> cases[] = {
        {"ours", lockFileContent(ended)},
        {"minicom's", lockFileContent(ended).substr(0, 10) + " minicom jan\n"},
        {"binary", binaryPid(ended)},
        {"an earlier process with our id", lockFileContent(getpid())},
        {"empty", ""},
        {"no process id", "garbage\n"},
    };
    for (const auto& [name, stale] : cases) {
        writeOldLock(lockFileOf(instrument), stale);
        TBlockSerial link;
        EXPECT_EQ(openInstrumentLine(link, "COM3"), std::nullopt) << name;
        EXPECT_EQ(link.lastError(), SerialOk) << name;
        EXPECT_EQ(readFileBytes(lockFileOf(instrument)), lockFileContent(getpid())) << name;
    }
}

TEST(SerialLinkLockFile, WithoutALockDirectoryToWriteThePortOpensWithoutALock) {
    SimulatedInstrument instrument("COM3", quiet());
    fs::remove(instrument.config.lockDirectory());  // as root, a missing one is the unwritable one
    TBlockSerial link;
    link.open("COM3");
    EXPECT_EQ(link.lastError(), SerialOk);
}

// Runs the open in a child process that has dropped root's rights: as root no open is refused.
// Gives what the child saw: the code, the message of the first open, whether a second one had one.
std::string openAsNobody(const std::string& portName) {
    int results[2];
    if (pipe(results) != 0) {
        return "no pipe";
    }
    // Rights once dropped cannot be taken back, so a child drops them and sends what it saw
    // through the pipe, as code|message|once or code|message|again.
    pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        // Groups go before the user, because after setuid the process may no longer change them.
        // Left in place, group rights could still open the device. Without root this fails and the
        // child exits with 2.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            // _exit skips the exit handlers and buffered output copied from the parent, which
            // would otherwise run a second time.
            _exit(2);
        }
        TBlockSerial link;
        std::string seen = openInstrumentLine(link, portName).value_or("none");
        seen = std::to_string(link.lastError()) + "|" + seen + "|";
        seen += openInstrumentLine(link, portName) ? "again" : "once";
        ssize_t written = write(results[1], seen.data(), seen.size());
        _exit(written == static_cast<ssize_t>(seen.size()) ? 0 : 3);
    }
    // While the parent itself holds a writing end, read would wait forever instead of reporting
    // the end.
    close(results[1]);
    std::string seen;
    char chunk[256];
    // Reads to the end before waitpid, so a child blocked on a full pipe cannot deadlock with a
    // waiting parent.
    for (ssize_t n; (n = read(results[0], chunk, sizeof chunk)) > 0;) {
        seen.append(chunk, static_cast<std::size_t>(n));
    }
    close(results[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seen : "child failed";
}

// The lock directory as /run/lock is: anyone may make a file, only its owner may remove it.
void makeShared(const fs::path& lockDirectory) {
    fs::permissions(lockDirectory, fs::perms::all | fs::perms::sticky_bit);
}

TEST(SerialLinkAccess, AnOpenWithoutRightsSaysOnceWhichGroupTheDeviceNeeds) {
    ScopedConfigHome config;
    // The slave's rights are the subject here, so the test makes its own pty. The master stays
    // open to the end of the test, since closing it would take the device away.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    struct stat status {};
    ASSERT_EQ(stat(device.c_str(), &status), 0);
    ASSERT_EQ(status.st_mode & S_IROTH, 0u) << "a pty is not for others to read";
    const group* owner = getgrgid(status.st_gid);
    ASSERT_NE(owner, nullptr);
    config.linkPort("COM7", device);
    config.letOthersReachThePorts();
    makeShared(config.lockDirectory());
    const fs::path lock = config.lockDirectory() / lockFileName(device);
    // Root's locks, which the user nobody may not remove from the shared directory: the rights are
    // told first.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"no lock", std::nullopt},
        {"a stale lock", lockFileContent(endedProcess())},
        {"a lock of a running program", lockFileContent(getppid())},
    };
    for (const auto& [name, content] : cases) {
        fs::remove(lock);
        if (content) {
            writeOldLock(lock, *content);
        }
        // "once" means that the second open on the same link gave no message. All three cases
        // expect the same text: a lock, stale or held, does not change the answer while the device
        // itself is refused.
        EXPECT_EQ(openAsNobody("COM7"), std::to_string(SerialAccessDenied) + "|" +
                                            accessDeniedMessage(device, owner->gr_name) + "|once")
            << name;
    }
    close(master);
}

TEST(SerialLinkAccess, AStaleLockThatMayNotBeRemovedIsToldOnceWithItsPathAndKeepsThePortShut) {
    SimulatedInstrument instrument("COM3", quiet());
    fs::permissions(instrument.sim->devicePath(), fs::perms(0666));  // nobody may open it
    instrument.config.letOthersReachThePorts();
    makeShared(instrument.config.lockDirectory());
    const std::string stale = lockFileContent(endedProcess());  // root's: nobody may not remove it
    writeOldLock(lockFileOf(instrument), stale);
    // Expects SerialOpenFailed, not SerialAccessDenied: the device itself would open and just the
    // lock is in the way, so the message names the lock's path.
    EXPECT_EQ(openAsNobody("COM3"), std::to_string(SerialOpenFailed) + "|" +
                                        staleLockMessage(lockFileOf(instrument).string()) +
                                        "|once");
    EXPECT_EQ(readFileBytes(lockFileOf(instrument)), stale);
}

TEST(SerialLinkAccess, ALockInADirectoryThatMayNotBeWrittenIsStillKept) {
    SimulatedInstrument instrument("COM3", quiet());
    fs::permissions(instrument.sim->devicePath(), fs::perms(0666));  // nobody may open it
    instrument.config.letOthersReachThePorts();
    fs::permissions(instrument.config.lockDirectory(), fs::perms(0755));  // root's alone to write
    const std::string theirs = lockFileContent(getppid());
    writeLock(lockFileOf(instrument), theirs);
    // No lock can be made in this directory, but one that can be read there is still obeyed.
    EXPECT_EQ(openAsNobody("COM3"),
              std::to_string(SerialOpenFailed) + "|" +
                  portHeldMessage(lockFileOf(instrument).string(), getppid()) + "|once");
    fs::remove(lockFileOf(instrument));
    // value_or turns the missing message into "none", and "once" here says just that the second
    // open was silent too.
    EXPECT_EQ(openAsNobody("COM3"), std::to_string(SerialOk) + "|none|once")
        << "with no lock in the way the port opens, without a lock";
}

}  // namespace
