// The sound output on Linux: a PulseAudio playback stream, run by a main loop of its own on the
// thread that writes. (The simple API runs a thread of its own beside the writer, and their
// hand-overs wake the process many times a second more: docs/performance.md, its appendix.)
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <chrono>

#include "balance/sound/sound_output.h"

namespace {

constexpr uint32_t BytesPerMs = SoundOutput::SampleRate / 1000 * sizeof(int16_t);
// A write gives up when the server has taken nothing for this long.
constexpr auto StallLimit = std::chrono::seconds(2);

class PulseOutput : public SoundOutput {
public:
    PulseOutput() : loop_(pa_mainloop_new()) {
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Quovera");
    }

    ~PulseOutput() override {
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_mainloop_free(loop_);
    }

    bool open(std::string& reason) {
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
            !waitUntilReady()) {
            reason = lastError();
            return false;
        }
        const pa_sample_spec format{PA_SAMPLE_S16LE, SampleRate, 1};
        stream_ = pa_stream_new(context_, "vyvážení", &format, nullptr);
        // The stream's buffer, and a block at a time asked for. The server gives the device the
        // buffer less two blocks (30 ms): a change is heard at most 90 ms after its block. The
        // whole latency in the buffer (PA_STREAM_ADJUST_LATENCY) would leave the device 15 ms,
        // and the server would ask twice as often, each time waking the writer.
        constexpr uint32_t Default = static_cast<uint32_t>(-1);
        const pa_buffer_attr buffer{Default, BufferMs * BytesPerMs, Default, BlockMs * BytesPerMs,
                                    Default};
        if (stream_ == nullptr ||
            pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) < 0 ||
            !waitUntilReady()) {
            reason = lastError();
            return false;
        }
        return true;
    }

    bool write(std::span<const int16_t> samples, std::string& reason) override {
        auto giveUp = std::chrono::steady_clock::now() + StallLimit;
        while (!samples.empty()) {
            std::size_t writable = pa_stream_writable_size(stream_);
            if (writable == static_cast<std::size_t>(-1) || !running()) {
                reason = lastError();
                return false;
            }
            std::size_t count = std::min(writable / sizeof(int16_t), samples.size());
            if (count == 0) {
                if (std::chrono::steady_clock::now() > giveUp || !iterate(giveUp)) {
                    reason = pa_strerror(PA_ERR_TIMEOUT);
                    return false;
                }
                continue;
            }
            pa_stream_write(stream_, samples.data(), count * sizeof(int16_t), nullptr, 0, seek_);
            seek_ = PA_SEEK_RELATIVE;
            samples = samples.subspan(count);
            giveUp = std::chrono::steady_clock::now() + StallLimit;
        }
        // Sends what was written now, rather than when the server next asks for more.
        pa_mainloop_iterate(loop_, 0, nullptr);
        return true;
    }

    void drain() override {
        pa_operation* draining = pa_stream_drain(stream_, nullptr, nullptr);
        auto giveUp = std::chrono::steady_clock::now() + StallLimit;
        while (draining != nullptr && pa_operation_get_state(draining) == PA_OPERATION_RUNNING &&
               running() && iterate(giveUp)) {
        }
        if (draining != nullptr) {
            pa_operation_unref(draining);
        }
    }

    // The server counts the time the stream ran dry as played: the next samples go where it
    // plays now.
    void restart() override { seek_ = PA_SEEK_RELATIVE_ON_READ; }

private:
    bool running() const {
        return pa_context_get_state(context_) == PA_CONTEXT_READY &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    // Runs the loop until the context, and the stream once there is one, are ready.
    bool waitUntilReady() {
        auto giveUp = std::chrono::steady_clock::now() + StallLimit;
        for (;;) {
            pa_context_state_t context = pa_context_get_state(context_);
            if (!PA_CONTEXT_IS_GOOD(context)) {
                return false;
            }
            pa_stream_state_t stream = stream_ ? pa_stream_get_state(stream_) : PA_STREAM_READY;
            if (!PA_STREAM_IS_GOOD(stream)) {
                return false;
            }
            if (context == PA_CONTEXT_READY && stream == PA_STREAM_READY) {
                return true;
            }
            if (!iterate(giveUp)) {
                return false;
            }
        }
    }

    // Waits for the server, at most until giveUp, and handles what it sent.
    bool iterate(std::chrono::steady_clock::time_point giveUp) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            giveUp - std::chrono::steady_clock::now());
        return left.count() > 0 &&
               pa_mainloop_prepare(loop_, static_cast<int>(left.count())) >= 0 &&
               pa_mainloop_poll(loop_) >= 0 && pa_mainloop_dispatch(loop_) >= 0;
    }

    std::string lastError() const { return pa_strerror(pa_context_errno(context_)); }

    pa_mainloop* loop_;
    pa_context* context_;
    pa_stream* stream_ = nullptr;
    pa_seek_mode_t seek_ = PA_SEEK_RELATIVE;
};

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(std::string& reason) {
    auto output = std::make_unique<PulseOutput>();
    if (!output->open(reason)) {
        return nullptr;
    }
    return output;
}
