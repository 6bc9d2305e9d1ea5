#pragma once
// Under wine: the PulseAudio server that the test run started on the Linux side
// (pulse_server_wine.sh, a CTest fixture), which wine's own audio driver plays to, and the
// recording of its sink that parec writes into a file there meanwhile. QUOVERA_PULSE_RECORDING
// names the file. The same two classes as pulse_server.h, for the same tests.
#include <cstddef>
#include <filesystem>
#include <vector>

class PulseServer {
public:
    static constexpr int SampleRate = 48000;

    // Throws std::runtime_error when the test run started no server.
    PulseServer();
    const std::filesystem::path& recordingFile() const { return recording_; }

private:
    std::filesystem::path recording_;
};

// What the server's sink plays, from now on: mono, PulseServer::SampleRate, -1 to 1.
class SinkRecording {
public:
    explicit SinkRecording(const PulseServer& server);

    // Samples recorded so far.
    std::size_t count();
    std::vector<float> samples(std::size_t from, std::size_t to);

private:
    std::size_t recorded();

    std::filesystem::path file_;
    std::size_t origin_;  // samples in the file before this recording
};
