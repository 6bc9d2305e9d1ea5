#pragma once
// A PulseAudio server of the test's own with one null sink, and a recording of what the sink
// plays (its monitor, with parec). The server's socket, cookie and state live in a temporary
// directory; this process's PulseAudio clients are pointed at it through the environment while
// the server runs. Nothing machine-wide is touched or used.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

// Sets environment variables of this process and gives them their former values back.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> former_;
};

// The variables by which PulseAudio clients reach the server at address, with their cookie and a
// client configuration of their own (no autospawn) in dir; writes that configuration.
std::vector<std::pair<std::string, std::string>> pulseClientVariables(
    const std::string& address, const std::filesystem::path& dir);

// A program found on PATH, started with the given environment and standard input, output and
// error; ended with SIGTERM when destroyed.
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> args, std::vector<std::string> environment,
                 std::array<int, 3> fds);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    pid_t pid() const { return pid_; }
    bool running();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

class PulseServer {
public:
    static constexpr char SinkName[] = "quovera_test";
    static constexpr int SampleRate = 48000;

    // Starts the server and waits until it takes clients; throws std::runtime_error, with the
    // server's log, when it does not. Recorded, the sink plays silence all the time: an idle null
    // sink gives its monitor nothing, and the recording would skip the silences.
    explicit PulseServer(bool recorded = true);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    pid_t pid() const { return server_->pid(); }
    const std::filesystem::path& dir() const { return dir_.path(); }
    // The environment of a client process of the server.
    std::vector<std::string> clientEnvironment() const;

private:
    std::string readLog() const;

    TempDir dir_;
    int log_ = -1;
    std::string address_;
    std::optional<ChildProcess> server_;
    std::optional<ScopedEnvironment> clients_;
    std::optional<ChildProcess> silence_;
};

// What the server's sink plays, from now on: mono, PulseServer::SampleRate, -1 to 1.
class SinkRecording {
public:
    explicit SinkRecording(const PulseServer& server);
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    // Samples recorded so far.
    std::size_t count();
    std::vector<float> samples(std::size_t from, std::size_t to);

private:
    void read();

    int pipe_ = -1;
    std::optional<ChildProcess> parec_;
    std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::thread reader_;
};
