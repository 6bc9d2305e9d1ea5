#include "balance/sound/tone_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 0 at 0, 1 at 1, with no slope at either end.
double raisedCosine(double share) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * share);
}

double sine(double phase) {
    return std::sin(2 * std::numbers::pi * phase);
}

// Moves a phase in cycles on by one sample, kept within one cycle.
void advance(double& phase, double cyclesPerSample) {
    phase += cyclesPerSample;
    if (phase >= 1) {
        phase -= 1;
    }
}

}  // namespace

void ToneGenerator::Ramp::step() {
    if (up && position < length) {
        ++position;
    } else if (!up && position > 0) {
        --position;
    }
}

double ToneGenerator::Ramp::level() const {
    return raisedCosine(static_cast<double>(position) / length);
}

ToneGenerator::ToneGenerator(int sampleRate)
    : sampleRate_(sampleRate), steady_{samples(SteadyEdgeSeconds)}, on_{samples(FadeSeconds)} {}

int ToneGenerator::samples(double seconds) const {
    return static_cast<int>(std::lround(seconds * sampleRate_));
}

void ToneGenerator::setCue(const SoundCue& cue) {
    bool wasBeeping = beeping_;
    cue_ = cue;
    beeping_ = cue.kind == CueKind::Beeps;
    if (beeping_ && !wasBeeping) {
        startBeeps();
    }
    if (cue.kind == CueKind::Steady) {
        steadyFrequency_ = cue.frequency;
    }
    steady_.up = cue.kind == CueKind::Steady;
    on_.up = cue.kind != CueKind::Off;
}

void ToneGenerator::chime() {
    if (on_.up && volumeTarget_ > 0) {
        addNote(ChimeHz[0], ChimeLevel, now_, ChimeSeconds[0]);
        addNote(ChimeHz[1], ChimeLevel, now_ + samples(ChimeGapSeconds), ChimeSeconds[1]);
    }
}

void ToneGenerator::signalReadingsStopped() {
    if (on_.up && volumeTarget_ > 0) {
        addNote(StopHz, BeepLevel, now_, StopBeepSeconds);
        addNote(StopHz, BeepLevel, now_ + samples(StopGapSeconds), StopBeepSeconds);
    }
}

void ToneGenerator::setVolume(double volume) {
    volumeTarget_ = std::clamp(volume, 0.0, 1.0) * std::clamp(volume, 0.0, 1.0);
}

void ToneGenerator::addNote(double frequency, double level, int64_t start, double seconds) {
    int edge = samples(EdgeSeconds);
    notes_.push_back({frequency, level, start, edge, samples(seconds) - 2 * edge, edge});
}

// The first beep sounds at once, unless the last one of an earlier run still sounds: then the
// period decides.
void ToneGenerator::startBeeps() {
    beepPhase_ = 0;
    if (now_ >= beepEnd_) {
        addNote(cue_.frequency, BeepLevel, now_, BeepSeconds);
        beepEnd_ = notes_.back().end();
    }
}

// A beep starts each time the phase completes a cycle. A change of the rate changes only how fast
// the phase runs from there: a beep that sounds plays to its end, and the next one comes when the
// period run so far and the rest at the new rate add up to a whole one.
void ToneGenerator::runBeeps(std::span<float> block) {
    if (!beeping_) {
        return;
    }
    double step = cue_.beepsPerSecond / sampleRate_;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (beepPhase_ >= 1) {
            beepPhase_ -= 1;
            addNote(cue_.frequency, BeepLevel, now_ + static_cast<int64_t>(i), BeepSeconds);
            beepEnd_ = notes_.back().end();
        }
        beepPhase_ += step;
    }
}

void ToneGenerator::addNotes(std::span<float> block) {
    int64_t blockEnd = now_ + static_cast<int64_t>(block.size());
    for (Note& note : notes_) {
        double cyclesPerSample = note.frequency / sampleRate_;
        int64_t releaseFrom = note.start + note.attack + note.hold;
        for (int64_t t = std::max(note.start, now_); t < std::min(note.end(), blockEnd); ++t) {
            double envelope = 1;
            if (t < note.start + note.attack) {
                envelope = raisedCosine(static_cast<double>(t - note.start) / note.attack);
            } else if (t >= releaseFrom) {
                envelope = raisedCosine(static_cast<double>(note.end() - t) / note.release);
            }
            block[t - now_] += static_cast<float>(note.level * envelope * sine(note.phase));
            advance(note.phase, cyclesPerSample);
        }
    }
    std::erase_if(notes_, [&](const Note& note) { return note.end() <= blockEnd; });
}

void ToneGenerator::addSteady(std::span<float> block) {
    if (!steady_.up && steady_.position == 0) {
        return;
    }
    double cyclesPerSample = steadyFrequency_ / sampleRate_;
    for (float& sample : block) {
        steady_.step();
        sample += static_cast<float>(SteadyLevel * steady_.level() * sine(steadyPhase_));
        advance(steadyPhase_, cyclesPerSample);
    }
}

void ToneGenerator::applyGain(std::span<float> block) {
    double volumeStep = 1 / (VolumeSeconds * sampleRate_);
    for (float& sample : block) {
        on_.step();
        if (volumeGain_ < volumeTarget_) {
            volumeGain_ = std::min(volumeTarget_, volumeGain_ + volumeStep);
        } else {
            volumeGain_ = std::max(volumeTarget_, volumeGain_ - volumeStep);
        }
        sample = static_cast<float>(sample * on_.level() * volumeGain_);
    }
}

// Once faded out, the signals that were to come are dropped: they would sound long after their
// moment. Turned off, the steady tone starts afresh too.
void ToneGenerator::forgetWhenFaded() {
    bool off = !on_.up && on_.position == 0;
    if (off) {
        steady_.position = 0;
    }
    if (off || (volumeTarget_ == 0 && volumeGain_ == 0)) {
        notes_.clear();
        beepEnd_ = now_;
    }
}

void ToneGenerator::generate(std::span<float> block) {
    std::fill(block.begin(), block.end(), 0.0f);
    runBeeps(block);
    addNotes(block);
    addSteady(block);
    applyGain(block);
    now_ += static_cast<int64_t>(block.size());
    forgetWhenFaded();
}

bool ToneGenerator::silent() const {
    bool off = !on_.up && on_.position == 0;
    bool mute = volumeTarget_ == 0 && volumeGain_ == 0;
    bool nothingPlays = notes_.empty() && !beeping_ && !steady_.up && steady_.position == 0;
    return off || mute || nothingPlays;
}
