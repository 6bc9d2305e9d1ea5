// The lock file against other processes for real: two processes that break the same stale lock at
// once, and programs started by another thread while a lock is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "link/port_lock_posix.h"
#include "link/port_lock_text.h"
#include "tests/support/lock_contents.h"
#include "tests/support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until every write end of the pipe is closed.
void waitForClose(int fd) {
    char byte = 0;
    while (read(fd, &byte, 1) > 0) {
    }
}

// The pipes of a round: both racers start when `start` closes, tell over `results` whether the
// port is free for them ('1') or not ('0'), and keep their lock until `hold` closes.
struct Round {
    int start[2];
    int results[2];
    int hold[2];

    bool open() { return pipe(start) == 0 && pipe(results) == 0 && pipe(hold) == 0; }
    void closeRacersEnds() const {
        for (int fd : {start[0], results[1], hold[0]}) {
            close(fd);
        }
    }
    void closeStartersEnds() const {
        for (int fd : {start[1], results[0], hold[1]}) {
            close(fd);
        }
    }
};

pid_t startRacer(const std::string& device, const Round& round) {
    pid_t racer = fork();
    if (racer == 0) {
        round.closeStartersEnds();
        waitForClose(round.start[0]);
        PortLock lock;
        const char portFree = lock.take(device).portFree() ? '1' : '0';
        const bool told = write(round.results[1], &portFree, 1) == 1;
        waitForClose(round.hold[0]);
        lock.release();
        _exit(told ? 0 : 1);
    }
    return racer;
}

TEST(PortLockRace, OfTwoProcessesThatFindTheSameStaleLockAtOnceOneGetsThePort) {
    constexpr int Rounds = 1000;
    ScopedConfigHome config;
    const std::string device = "/dev/pts/raced";  // a name for the lock; no device is opened
    const fs::path lock = config.lockDirectory() / lockFileName(device);
    const std::string stale = lockFileContent(endedProcess());
    int both = 0;
    int neither = 0;
    for (int n = 0; n < Rounds; ++n) {
        writeOldLock(lock, stale);
        Round round{};
        ASSERT_TRUE(round.open());
        const pid_t racers[] = {startRacer(device, round), startRacer(device, round)};
        round.closeRacersEnds();
        close(round.start[1]);  // both go
        char told[2] = {};
        const bool bothTold =
            read(round.results[0], &told[0], 1) == 1 && read(round.results[0], &told[1], 1) == 1;
        close(round.hold[1]);
        close(round.results[0]);
        for (pid_t racer : racers) {
            int status = 0;
            waitpid(racer, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ASSERT_TRUE(bothTold);
        both += told[0] == '1' && told[1] == '1';
        neither += told[0] == '0' && told[1] == '0';
    }
    EXPECT_EQ(both, 0) << "rounds of " << Rounds << " in which both were told the port was theirs";
    EXPECT_EQ(neither, 0) << "rounds of " << Rounds << " in which neither got the port";
}

// Whether this process holds, across an exec, a descriptor of a lock's temporary file. Only
// async-signal-safe calls: it runs in a child forked from a process with threads.
bool inheritsTemporaryLockFile() {
    for (int fd = 3; fd < 256; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC) != 0) {
            continue;
        }
        char path[32] = "/proc/self/fd/";
        char* end = path + 14;
        for (int rest = fd, digits = fd >= 100 ? 3 : fd >= 10 ? 2 : 1; digits > 0; --digits) {
            end[digits - 1] = static_cast<char>('0' + rest % 10);
            rest /= 10;
            ++end;
        }
        char target[512];
        const ssize_t n = readlink(path, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            if (strstr(target, "/LTMP.") != nullptr) {
                return true;
            }
        }
    }
    return false;
}

TEST(PortLock, AProgramStartedWhileALockIsTakenDoesNotInheritItsTemporaryFile) {
    ScopedConfigHome config;
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::atomic<int> inherited{0};
    // As the window's thread starts gnuplot while the worker reopens the port.
    std::thread starter([&] {
        while (!stop) {
            pid_t child = fork();
            if (child == 0) {
                _exit(inheritsTemporaryLockFile() ? 1 : 0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ++started;
            inherited += WIFEXITED(status) && WEXITSTATUS(status) == 1;
        }
    });
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < until && inherited == 0) {
        PortLock lock;
        lock.take("/dev/pts/forked");
    }
    stop = true;
    starter.join();
    EXPECT_EQ(inherited, 0) << "of " << started << " programs started";
}

}  // namespace
