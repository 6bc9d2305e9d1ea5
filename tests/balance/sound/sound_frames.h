#pragma once
// Frames of the balance view as the sound's tests give them, at a tolerance of 0.5 kPa.
#include "balance/sound/sound_cue.h"

inline constexpr double FrameTolerance = 500;

// A reading shown with its marks.
inline SoundInput shown(double difference, bool within = false, bool settled = false) {
    return {true, true, difference, FrameTolerance, within, settled};
}

inline SoundInput noReading() {
    return {true, false, 0, FrameTolerance, false, false};
}

// The same, the view paused (or minimised, or closed).
inline SoundInput paused(SoundInput input) {
    input.audible = false;
    return input;
}
