#pragma once
// A PulseAudio server of the test's own with one null sink, and parec recording what the sink
// plays into a file (sink_recording.h reads it). The server's socket, cookie, state and log live
// in a temporary directory; this process's PulseAudio clients are pointed at it through the
// environment while the server runs. Nothing machine-wide is touched or used.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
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

class PulseServer {
public:
    // Starts the server and waits until it takes clients; throws std::runtime_error, with the
    // server's log, when it does not. Recorded, the sink also plays silence all the time: an idle
    // null sink gives its monitor nothing, and the recording would skip the silences. The sink
    // has so many channels (1 mono, 2 stereo), and so has the recording.
    explicit PulseServer(bool recorded = true, int channels = 1);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    pid_t pid() const { return server_->pid(); }
    // Stops the server (SIGSTOP), as a server that hangs: its clients get no answer until it
    // resumes (SIGCONT). A paused server resumes before it ends.
    void pause();
    void resume();
    std::filesystem::path recordingFile() const { return dir_ / "recording.raw"; }
    int channels() const { return channels_; }

private:
    std::string readLog() const;

    TempDir dir_;
    int channels_;
    std::string address_;
    std::optional<ChildProcess> server_;
    std::optional<ScopedEnvironment> clients_;
    std::optional<ChildProcess> silence_;
    std::optional<ChildProcess> parec_;
    bool paused_ = false;
};
