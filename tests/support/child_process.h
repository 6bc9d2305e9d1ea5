#pragma once
// Programs a test starts as processes of its own: a server, a listener, the program itself.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started with the given arguments and environment, its standard output on a pipe
// that the test reads line by line. Ended with SIGTERM (SIGKILL if it stays) at the end.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next whole line of its output, without the line feed; nothing when none comes within
    // the timeout (0: only what is there already) or the output has ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Its wait status once it has ended; nothing while it still runs after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Sends SIGTERM and waits for the end, SIGKILL after a few seconds.
    void terminate();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// The process's own environment with the given NAME=value entries set and the names removed.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed = {});
// The full path of a program on PATH; empty when there is none.
std::string programOnPath(const std::string& name);
