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

// Moves a value one step towards its target.
double glide(double value, double target, double step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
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

ToneGenerator::ToneGenerator(int sampleRate, int channels)
    : sampleRate_(sampleRate),
      channels_(channels),
      steady_{samples(SteadyEdgeSeconds)},
      on_{samples(FadeSeconds)} {}

void ToneGenerator::setChannels(int channels) {
    channels_ = channels;
    steadyPan_ = 0;
    waver_ = 0;
}

void ToneGenerator::put(std::span<float> block, std::size_t frame, double sample,
                        double pan) const {
    if (channels_ == 1) {
        block[frame] += static_cast<float>(sample);
        return;
    }
    double angle = (pan + 1) * std::numbers::pi / 4;
    block[2 * frame] += static_cast<float>(sample * std::cos(angle));
    block[2 * frame + 1] += static_cast<float>(sample * std::sin(angle));
}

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
        if (steady_.position == 0 && channels_ == 2) {  // a tone that starts afresh starts as cued
            steadyPan_ = cue.pan;
            waver_ = cue.waver;
            waverPhase_ = 0;
        }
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

void ToneGenerator::addNote(double frequency, double level, int64_t start, double seconds,
                            double pan) {
    int edge = samples(EdgeSeconds);
    notes_.push_back({frequency, level, start, edge, samples(seconds) - 2 * edge, edge, pan});
}

// The first beep sounds at once, unless the last one of an earlier run still sounds: then the
// period decides.
void ToneGenerator::startBeeps() {
    beepPhase_ = 0;
    if (now_ >= beepEnd_) {
        addNote(cue_.frequency, BeepLevel, now_, BeepSeconds, cue_.pan);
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
    for (std::size_t i = 0; i < block.size() / channels_; ++i) {
        if (beepPhase_ >= 1) {
            beepPhase_ -= 1;
            addNote(cue_.frequency, BeepLevel, now_ + static_cast<int64_t>(i), BeepSeconds,
                    cue_.pan);
            beepEnd_ = notes_.back().end();
        }
        beepPhase_ += step;
    }
}

void ToneGenerator::addNotes(std::span<float> block) {
    int64_t blockEnd = now_ + static_cast<int64_t>(block.size() / channels_);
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
            put(block, static_cast<std::size_t>(t - now_), note.level * envelope * sine(note.phase),
                note.pan);
            advance(note.phase, cyclesPerSample);
        }
    }
    std::erase_if(notes_, [&](const Note& note) { return note.end() <= blockEnd; });
}

// In stereo the tone glides to the cue's place and waver; the waver dips its level by as much
// as the waver's share, a raised cosine in time.
void ToneGenerator::addSteady(std::span<float> block) {
    if (!steady_.up && steady_.position == 0) {
        return;
    }
    double cyclesPerSample = steadyFrequency_ / sampleRate_;
    double glideStep = 1 / (GlideSeconds * sampleRate_);
    // A tone that fades out stays as it was.
    bool gliding = channels_ == 2 && cue_.kind == CueKind::Steady;
    for (std::size_t i = 0; i < block.size() / channels_; ++i) {
        steady_.step();
        if (gliding) {
            steadyPan_ = glide(steadyPan_, cue_.pan, 2 * glideStep);
            waver_ = glide(waver_, cue_.waver, glideStep);
        }
        double dip = waver_ * raisedCosine(2 * waverPhase_);
        double level = SteadyLevel * steady_.level() * (1 - dip);
        put(block, i, level * sine(steadyPhase_), steadyPan_);
        advance(steadyPhase_, cyclesPerSample);
        advance(waverPhase_, MostWaversPerSecond * waver_ / sampleRate_);
    }
}

void ToneGenerator::applyGain(std::span<float> block) {
    double volumeStep = 1 / (VolumeSeconds * sampleRate_);
    for (std::size_t frame = 0; frame < block.size(); frame += channels_) {
        on_.step();
        volumeGain_ = glide(volumeGain_, volumeTarget_, volumeStep);
        for (std::size_t channel = 0; channel < static_cast<std::size_t>(channels_); ++channel) {
            block[frame + channel] =
                static_cast<float>(block[frame + channel] * on_.level() * volumeGain_);
        }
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
    now_ += static_cast<int64_t>(block.size() / channels_);
    forgetWhenFaded();
}

bool ToneGenerator::silent() const {
    bool off = !on_.up && on_.position == 0;
    bool mute = volumeTarget_ == 0 && volumeGain_ == 0;
    bool nothingPlays = notes_.empty() && !beeping_ && !steady_.up && steady_.position == 0;
    return off || mute || nothingPlays;
}
