#pragma once
// The balance view's sound: the cue of each frame, turned into samples on a writer thread of its
// own, which the system's output paces through its short buffer. The caller's thread never waits
// for the output nor for the system's sound server: the probe, the open and the close are the
// writer's too, and it tells what came of them through the callback it was given.
#include <functional>
#include <memory>
#include <string>

#include "balance/sound/sound_cue.h"
#include "common/translatable.h"

// The start of the texts of failure(), before the system's reason.
inline constexpr char NoSoundOutputText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "Zvukový výstup není k dispozici");

struct SoundShared;

class BalanceSound {
public:
    static constexpr double DefaultVolume = 0.5;

    // changed is called on the writer thread whenever running() or failure() may have changed
    // (an output opened, closed or failed, a probe answered). It must not wait for the caller's
    // thread; it is not called once the destructor has begun.
    explicit BalanceSound(std::function<void()> changed = {});
    // Stops the sound; the writer fades it out and closes the output on its own after.
    ~BalanceSound();
    BalanceSound(const BalanceSound&) = delete;
    BalanceSound& operator=(const BalanceSound&) = delete;

    // Finds out whether the system has a sound output to offer: the writer opens one and closes
    // it again, and this returns at once. failure() then says why not; changed tells the answer.
    void probe();
    // Opens the output and sounds the frames' cue; failure() says why when there is no output.
    void start();
    // Fades out what sounds, lets the output play its buffer out and closes it.
    void stop();
    // Started, the output open, and it has not failed since.
    bool running() const;
    // Why the system has no output to offer, or the output failed, as a text for the user; empty
    // otherwise, also while a probe or a start is under way.
    std::string failure() const;

    // 0 to 1; DefaultVolume until set.
    void setVolume(double volume);
    // Each frame of the view, always from the same thread, also while the sound is stopped (the
    // chime and the double beep answer changes from one frame to the next), and whenever the view
    // is paused, minimised, shown or closed.
    void update(const SoundInput& input);

private:
    // Changes what the caller and the writer share; change tells whether the writer should look
    // at it now.
    void order(const std::function<bool(SoundShared&)>& change);

    SoundCueTracker tracker_;  // the caller's thread only
    std::shared_ptr<SoundShared> shared_;
};
