// The sound output on Linux: a PulseAudio playback stream, run by a main loop of its own on the
// thread that writes. (The simple API runs a thread of its own beside the writer, and their
// hand-overs wake the process many times a second more: docs/performance.md, its appendix.)
#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "balance/sound/sound_output.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t SamplesPerMs = SoundOutput::SampleRate / 1000;

// A call of the library that failed, with the reason of the C library (the main loop's poll, a
// pipe, memory).
std::string callFailed(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

class PulseOutput : public SoundOutput {
public:
    ~PulseOutput() override {
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_ != nullptr) {
            pa_mainloop_free(loop_);
        }
    }

    bool open(std::string& reason) {
        loop_ = pa_mainloop_new();
        if (loop_ == nullptr) {
            reason = callFailed("pa_mainloop_new");
            return false;
        }
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Quovera");
        if (context_ == nullptr) {
            reason = callFailed("pa_context_new");
            return false;
        }
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            reason = lastError();
            return false;
        }
        if (!waitUntilReady(reason)) {
            return false;
        }
        if (!askDeviceChannels(reason)) {
            return false;
        }
        const pa_sample_spec format{PA_SAMPLE_S16LE, SampleRate, static_cast<uint8_t>(channels_)};
        pa_channel_map map;
        if (channels_ == 2) {
            pa_channel_map_init_stereo(&map);
        } else {
            pa_channel_map_init_mono(&map);
        }
        stream_ = pa_stream_new(context_, "vyvážení", &format, &map);
        // The stream's buffer, and a block at a time asked for. The server gives the device the
        // buffer less two blocks (30 ms): a change is heard at most 90 ms after its block. The
        // whole latency in the buffer (PA_STREAM_ADJUST_LATENCY) would leave the device 15 ms,
        // and the server would ask twice as often, each time waking the writer.
        constexpr uint32_t Default = static_cast<uint32_t>(-1);
        const uint32_t bytesPerMs = SamplesPerMs * frameBytes();
        const pa_buffer_attr buffer{Default, BufferMs * bytesPerMs, Default, BlockMs * bytesPerMs,
                                    Default};
        if (stream_ == nullptr ||
            pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) < 0) {
            reason = lastError();
            return false;
        }
        return waitUntilReady(reason);
    }

    bool write(std::span<const int16_t> samples, std::string& reason) override {
        auto giveUp = Clock::now() + patience();
        while (!samples.empty()) {
            std::size_t writable = pa_stream_writable_size(stream_);
            if (writable == static_cast<std::size_t>(-1) || !running()) {
                reason = lastError();
                return false;
            }
            std::size_t count = std::min(writable / frameBytes() * channels_, samples.size());
            if (count == 0) {
                if (!iterate(giveUp, reason)) {
                    return false;
                }
                continue;
            }
            int written = pa_stream_write(stream_, samples.data(), count * sizeof(int16_t), nullptr,
                                          0, seek_);
            if (written < 0) {
                reason = pa_strerror(-written);
                return false;
            }
            seek_ = PA_SEEK_RELATIVE;
            samples = samples.subspan(count);
            giveUp = Clock::now() + patience();
        }
        // Sends what was written now, rather than when the server next asks for more.
        if (pa_mainloop_iterate(loop_, 0, nullptr) < 0) {
            reason = callFailed("pa_mainloop_iterate");
            return false;
        }
        return true;
    }

    void drain() override {
        pa_operation* draining = pa_stream_drain(stream_, nullptr, nullptr);
        auto giveUp = Clock::now() + patience();
        std::string reason;
        while (draining != nullptr && pa_operation_get_state(draining) == PA_OPERATION_RUNNING &&
               running() && iterate(giveUp, reason)) {
        }
        if (draining != nullptr) {
            pa_operation_unref(draining);
        }
    }

    // The server counts the time the stream ran dry as played: the next samples go where it
    // plays now.
    void restart() override { seek_ = PA_SEEK_RELATIVE_ON_READ; }

    int channels() const override { return channels_; }

private:
    std::size_t frameBytes() const { return sizeof(int16_t) * static_cast<std::size_t>(channels_); }

    // Stereo where the default device has two channels or more; mono where it has one, or where
    // the server names no default device (the stream then finds one of its own, or fails).
    bool askDeviceChannels(std::string& reason) {
        auto told = [](pa_context*, const pa_sink_info* sink, int, void* channels) {
            if (sink != nullptr) {
                *static_cast<int*>(channels) = sink->sample_spec.channels >= 2 ? 2 : 1;
            }
        };
        pa_operation* asking =
            pa_context_get_sink_info_by_name(context_, "@DEFAULT_SINK@", told, &channels_);
        if (asking == nullptr) {
            reason = lastError();
            return false;
        }
        auto giveUp = Clock::now() + patience();
        bool answered = true;
        while (pa_operation_get_state(asking) == PA_OPERATION_RUNNING && answered) {
            answered = iterate(giveUp, reason);
        }
        pa_operation_unref(asking);
        return answered;
    }

    bool running() const {
        return pa_context_get_state(context_) == PA_CONTEXT_READY &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    // Runs the loop until the context, and the stream once there is one, are ready.
    bool waitUntilReady(std::string& reason) {
        auto giveUp = Clock::now() + patience();
        for (;;) {
            pa_context_state_t context = pa_context_get_state(context_);
            pa_stream_state_t stream = stream_ ? pa_stream_get_state(stream_) : PA_STREAM_READY;
            if (!PA_CONTEXT_IS_GOOD(context) || !PA_STREAM_IS_GOOD(stream)) {
                reason = lastError();
                return false;
            }
            if (context == PA_CONTEXT_READY && stream == PA_STREAM_READY) {
                return true;
            }
            if (!iterate(giveUp, reason)) {
                return false;
            }
        }
    }

    // Waits for the server, at most until giveUp, and handles what it sent; false with the
    // reason when the time is up or the loop has failed.
    bool iterate(Clock::time_point giveUp, std::string& reason) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(giveUp - Clock::now());
        if (left.count() <= 0) {
            reason = SoundTimedOutText;
            return false;
        }
        if (pa_mainloop_prepare(loop_, static_cast<int>(left.count())) < 0 ||
            pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
            reason = callFailed("pa_mainloop_poll");
            return false;
        }
        return true;
    }

    std::string lastError() const { return pa_strerror(pa_context_errno(context_)); }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_seek_mode_t seek_ = PA_SEEK_RELATIVE;
    int channels_ = 1;
};

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(std::string& reason) {
    auto output = std::make_unique<PulseOutput>();
    if (!output->open(reason)) {
        return nullptr;
    }
    return output;
}
