/*
 * Runs a child program with posix_spawn and reads its standard output through a pipe against
 * deadlines. The constructor leaves a process id and the pipe's read end; bytes read beyond one
 * line wait in pending_ for the next call. The wait status is kept once the child has been reaped,
 * and terminate looks at it before sending a signal. The free functions prepare the constructor's
 * input: an environment, and a full path, since posix_spawn itself does not search PATH.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The result points into the given strings, which must stay alive and unchanged while it is used.
std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) {
        pointers.push_back(const_cast<char*>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of every program started later; a write end inherited
    // there would hold the pipe open after this child had ended. The copy made by dup2 does not
    // carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for " + argv.at(0));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> args = pointersTo(argv);
    std::vector<char*> envp = pointersTo(environment);
    int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the output.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (failed != 0) {
        close(output_);
        throw std::runtime_error("cannot start " + argv.at(0));
    }
}

ChildProcess::~ChildProcess() {
    terminate();
    close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
        // Buffered lines come first, without a poll: "a\nb" in pending_ gives "a" and leaves "b".
        std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd readable{output_, POLLIN, 0};
        // A negative timeout would make poll wait forever, so a deadline already passed counts as
        // 0.
        if (poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0))) != 1) {
            return std::nullopt;
        }
        char chunk[4096];
        ssize_t got = read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            return std::nullopt;
        }
        pending_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    // A child can be waited for only once, so later calls answer from status_.
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
        } else if (Clock::now() >= until) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return status_;
}

void ChildProcess::terminate() {
    // Once reaped, the id may belong to another process, which must not get the signal.
    if (status_) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(5))) {
        kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
}

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed) {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string name = nameOf(*entry);
        bool replaced = false;
        for (const std::string& o : overrides) {
            // Whole names are compared: "HOME=/x" replaces the inherited HOME but leaves HOMEDIR
            // alone.
            replaced = replaced || nameOf(o) == name;
        }
        for (const std::string& r : removed) {
            replaced = replaced || r == name;
        }
        if (!replaced) {
            kept.emplace_back(*entry);
        }
    }
    kept.insert(kept.end(), overrides.begin(), overrides.end());
    return kept;
}

std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}
