#pragma once
// Under wine: the PulseAudio server that the test run started on the Linux side
// (pulse_server_wine.sh, a CTest fixture), which wine's own audio driver plays to, with parec
// recording its sink into a file there; QUOVERA_PULSE_RECORDING names the file.
#include <filesystem>

class PulseServer {
public:
    // Throws std::runtime_error when the test run started no server.
    PulseServer();
    const std::filesystem::path& recordingFile() const { return recording_; }
    // Its sink is mono.
    int channels() const { return 1; }

private:
    std::filesystem::path recording_;
};
