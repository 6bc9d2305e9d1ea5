/*
 * Reads levels out of a raw 16-bit file while it is still being written. The constructor notes how
 * many frames the file already has, and count and samples work relative to that origin, looking at
 * the file's size anew on each call.
 */
#include "tests/support/sink_recording.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace fs = std::filesystem;

SinkRecording::SinkRecording(fs::path file, int channels)
    : file_(std::move(file)), frameBytes_(sizeof(int16_t) * static_cast<std::size_t>(channels)) {
    origin_ = recorded();
}

std::size_t SinkRecording::recorded() {
    std::error_code error;
    auto size = fs::file_size(file_, error);
    // The division drops a frame that is only partly written: 10 bytes of stereo, at 4 bytes a
    // frame, count as 2. A file that does not exist yet counts as empty.
    return error ? 0 : static_cast<std::size_t>(size / frameBytes_);
}

std::size_t SinkRecording::count() {
    return recorded() - origin_;
}

std::vector<float> SinkRecording::samples(std::size_t from, std::size_t to) {
    to = std::min(to, count());
    std::vector<float> levels;
    if (from >= to) {
        return levels;
    }
    std::vector<char> bytes((to - from) * frameBytes_);
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((origin_ + from) * frameBytes_));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto low = static_cast<uint8_t>(bytes[i]);
        auto high = static_cast<uint8_t>(bytes[i + 1]);
        // The low byte comes first in the file. The cast to int16_t restores the sign: 0x00 and
        // 0x80 give -32768.
        levels.push_back(static_cast<int16_t>(low | (high << 8)) / 32767.0f);
    }
    return levels;
}
