/*
 * Turns a frame's input into a cue, and compares successive frames for the one-off signals.
 * soundCue depends on its input alone, while the tracker remembers two flags from the frame
 * before.
 */
#include "balance/sound/sound_cue.h"

#include <algorithm>
#include <cmath>

double beepsPerSecond(double difference, double tolerance) {
    double share = std::clamp(std::abs(difference) / tolerance, 1.0, FarShareOfTolerance);
    // Runs from 0 at the edge of the tolerance, giving MostBeepsPerSecond, to 1 at the far share
    // and beyond, giving FewestBeepsPerSecond.
    double towardsFar = std::log(share) / std::log(FarShareOfTolerance);
    return MostBeepsPerSecond * std::pow(FewestBeepsPerSecond / MostBeepsPerSecond, towardsFar);
}

SoundCue soundCue(const SoundInput& input) {
    if (!input.audible) {
        return {};
    }
    if (!input.reading) {
        return {CueKind::Quiet};
    }
    if (input.withinTolerance) {
        // L - P over the band's half, within -1 to 1: L higher is to the left.
        double share = std::clamp(input.difference / input.tolerance, -1.0, 1.0);
        return {CueKind::Steady, SteadyHz, 0, -share, std::abs(share)};
    }
    bool leftHigher = input.difference > 0;
    return {CueKind::Beeps, leftHigher ? LeftHigherHz : RightHigherHz,
            beepsPerSecond(input.difference, input.tolerance), leftHigher ? -1.0 : 1.0};
}

SoundStep SoundCueTracker::update(const SoundInput& input) {
    SoundStep step{soundCue(input)};
    step.chime = input.audible && input.reading && input.settled && !wasSettled_;
    step.readingsStopped = input.audible && !input.reading && hadReading_;
    // Replaced only after the signals have read them, and in inaudible frames too, so becoming
    // audible while already settled does not chime.
    hadReading_ = input.reading;
    wasSettled_ = input.reading && input.settled;
    return step;
}
