#pragma once
// What a PulseAudio test server's sink plays, as parec records it into a file while the test
// runs: 16-bit frames of one (mono) or two (left, right) samples at SinkRate, read as they come.
#include <cstddef>
#include <filesystem>
#include <vector>

inline constexpr int SinkRate = 48000;
inline constexpr char SinkName[] = "quovera_test";

class SinkRecording {
public:
    // What the file holds already is not the recording's.
    explicit SinkRecording(std::filesystem::path file, int channels = 1);

    // Frames recorded so far.
    std::size_t count();
    // The samples of the frames from and up to to, -1 to 1.
    std::vector<float> samples(std::size_t from, std::size_t to);

private:
    std::size_t recorded();

    std::filesystem::path file_;
    std::size_t frameBytes_;
    std::size_t origin_;
};
