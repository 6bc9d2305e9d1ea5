// The sound output on Linux: a playback stream of PulseAudio's simple API.
#include <pulse/error.h>
#include <pulse/simple.h>

#include "balance/sound_output.h"

namespace {

// Takes over the stream that open() made, which is never null here, and frees it in the
// destructor.
class PulseOutput : public SoundOutput {
public:
    explicit PulseOutput(pa_simple* stream) : stream_(stream) {}
    // Freeing does not wait for samples still in the buffer; call drain() first if they are to be
    // heard.
    ~PulseOutput() override { pa_simple_free(stream_); }

    bool write(std::span<const int16_t> samples, std::string& reason) override {
        int error = 0;
        // Blocks until the server's buffer has room. The length is in bytes: 480 samples are 960.
        if (pa_simple_write(stream_, samples.data(), samples.size_bytes(), &error) < 0) {
            reason = pa_strerror(error);
            return false;
        }
        return true;
    }

    void drain() override {
        int error = 0;
        pa_simple_drain(stream_, &error);
    }

    void restart() override {
        int error = 0;
        // Discards what is buffered but not yet played, where drain() waits for it.
        pa_simple_flush(stream_, &error);
    }

private:
    pa_simple* stream_;
};

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(std::string& reason) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, SampleRate, 1};
    constexpr uint32_t Default = static_cast<uint32_t>(-1);
    // The division comes first, so a rate of 44100 would count as 44 samples per millisecond.
    constexpr uint32_t BufferBytes = SampleRate / 1000 * BufferMs * sizeof(int16_t);
    // The simple API asks for the buffer as the whole latency, the device's included.
    const pa_buffer_attr buffer{Default, BufferBytes, Default, Default, Default};
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Quovera", PA_STREAM_PLAYBACK, nullptr, "vyvážení",
                                      &format, nullptr, &buffer, &error);
    if (stream == nullptr) {
        reason = pa_strerror(error);
        return nullptr;
    }
    return std::make_unique<PulseOutput>(stream);
}
