#pragma once
// The balance view's sound: the cue of each frame, turned into samples on a writer thread of its
// own, which the system's output paces through its short buffer. The caller's thread only hands
// over the cue; it never waits for the output (but for the open and the close).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "balance/sound/sound_cue.h"
#include "balance/sound/sound_output.h"
#include "common/translatable.h"

// The start of the texts of missingOutput() and failure(), before the system's reason.
inline constexpr char NoSoundOutputText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "Zvukový výstup není k dispozici");

class BalanceSound {
public:
    static constexpr double DefaultVolume = 0.5;

    BalanceSound() = default;
    // Stops the sound.
    ~BalanceSound();
    BalanceSound(const BalanceSound&) = delete;
    BalanceSound& operator=(const BalanceSound&) = delete;

    // Why the system has no sound output to offer, as a text for the user; none when it has one.
    static std::optional<std::string> missingOutput();

    // Opens the output and starts the writer; false, with failure(), when there is no output.
    bool start();
    // Fades out what sounds, lets the output play its buffer out, closes it and ends the writer.
    void stop();
    // Started, and the output has not failed since.
    bool running() const;
    // Why the output could not be opened or has failed, as a text for the user; empty otherwise.
    std::string failure() const;

    // 0 to 1; DefaultVolume until set.
    void setVolume(double volume);
    // Each frame of the view, always from the same thread, also while the sound is stopped (the
    // chime and the double beep answer changes from one frame to the next), and whenever the view
    // is paused, minimised, shown or closed.
    void update(const SoundInput& input);

private:
    // What the caller hands the writer, taken before each block.
    struct Mail {
        SoundCue cue;
        bool chime = false;
        bool readingsStopped = false;
        double volume = DefaultVolume;
        bool changed = true;
        bool stop = false;
    };

    void write(std::unique_ptr<SoundOutput> output);
    void fail(const std::string& reason);

    SoundCueTracker tracker_;  // the caller's thread only
    std::thread writer_;
    mutable std::mutex mutex_;
    std::condition_variable mailCame_;
    Mail mail_;
    bool failed_ = false;
    std::string failure_;
};
