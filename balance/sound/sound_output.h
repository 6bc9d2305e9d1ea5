#pragma once
// The system's sound output: one stream of 16-bit samples to the default device, with a short
// buffer; in stereo (frames of left and right) where the device has two channels or more, in mono
// where it has one. PulseAudio on Linux (PipeWire's PulseAudio service serves it the same), waveOut
// on Windows. Used by one thread at a time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/translatable.h"

// The reason when the system's sound server (or device) has not answered within the patience.
inline constexpr char SoundTimedOutText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "zvukový systém neodpověděl včas");

class SoundOutput {
public:
    static constexpr int SampleRate = 48000;
    // What the output holds ahead of the device: short, so that a change is heard soon.
    static constexpr int BufferMs = 50;
    // The writer hands samples over in blocks this long.
    static constexpr int BlockMs = 10;
    static constexpr int BlockSamples = SampleRate / 1000 * BlockMs;

    // How long the open, a write and the drain wait for the system to answer or to take samples
    // before they give up with SoundTimedOutText. Tests change it.
    static std::chrono::milliseconds patience() { return std::chrono::milliseconds(patienceMs_); }
    static void setPatience(std::chrono::milliseconds patience) { patienceMs_ = patience.count(); }

    // The default output, or null with the system's reason in reason. Waits for the system.
    static std::unique_ptr<SoundOutput> open(std::string& reason);
    virtual ~SoundOutput() = default;

    // 1 or 2: the samples of write() are frames of this many.
    virtual int channels() const = 0;

    // Hands the samples over (whole frames), waiting while the buffer is full; false with the
    // reason when the output has failed.
    virtual bool write(std::span<const int16_t> samples, std::string& reason) = 0;
    // Waits until everything handed over has been played.
    virtual void drain() = 0;
    // After the writing has paused for longer than the buffer holds: what is written next is heard
    // next. (PulseAudio counts the time a stream ran dry as played, and would skip as much of what
    // comes next.)
    virtual void restart() = 0;

private:
    static inline std::atomic<int64_t> patienceMs_{2000};
};
