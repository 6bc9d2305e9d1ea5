#pragma once
// The samples of the balance view's sound, from its cue: sine tones, every one of them brought in
// and out with a raised-cosine edge, so that nothing clicks. The oscillators and the beeps' timing
// run on from one buffer to the next, whatever the buffers' sizes.
#include <cstdint>
#include <span>
#include <vector>

#include "balance/sound/sound_cue.h"

class ToneGenerator {
public:
    // Every note's attack and release.
    static constexpr double EdgeSeconds = 0.008;
    static constexpr double BeepSeconds = 0.06;
    static constexpr double BeepLevel = 0.5;
    // The steady tone is soft beside the beeps, and comes and goes over a longer edge.
    static constexpr double SteadyLevel = 0.2;
    static constexpr double SteadyEdgeSeconds = 0.03;
    // The chime when the settled mark appears: a fourth up, the second note ringing out longer.
    static constexpr double ChimeHz[2] = {1320, 1760};
    static constexpr double ChimeSeconds[2] = {0.15, 0.3};
    static constexpr double ChimeGapSeconds = 0.12;  // from the first note's start to the second's
    static constexpr double ChimeLevel = 0.3;
    // The low double beep when the readings stop.
    static constexpr double StopHz = 330;
    static constexpr double StopBeepSeconds = 0.09;
    static constexpr double StopGapSeconds = 0.18;  // from the first beep's start to the second's
    // Off fades everything out this fast; a change of the volume takes this long from 0 to 1.
    static constexpr double FadeSeconds = 0.01;
    static constexpr double VolumeSeconds = 0.05;

    explicit ToneGenerator(int sampleRate);

    void setCue(const SoundCue& cue);
    void chime();
    void signalReadingsStopped();
    // 0 to 1; the level of the samples goes with its square, as the ear hears a slider.
    void setVolume(double volume);

    // The next samples, -1 to 1.
    void generate(std::span<float> samples);
    // Nothing more sounds until the cue, a signal or the volume changes: every further sample is 0.
    bool silent() const;

private:
    struct Note {
        double frequency;
        double level;
        int64_t start;  // sample time
        int attack;
        int hold;
        int release;
        double phase = 0;  // cycles
        int64_t end() const { return start + attack + hold + release; }
    };
    // A raised-cosine level between 0 and 1 that moves one step a sample towards its end.
    struct Ramp {
        int length;
        int position = 0;
        bool up = false;
        void step();
        double level() const;
        bool resting() const { return position == (up ? length : 0); }
    };

    int samples(double seconds) const;
    void addNote(double frequency, double level, int64_t start, double seconds);
    void startBeeps();
    void runBeeps(std::span<float> samples);
    void addNotes(std::span<float> samples);
    void addSteady(std::span<float> samples);
    void applyGain(std::span<float> samples);
    void forgetWhenFaded();

    int sampleRate_;
    int64_t now_ = 0;  // sample time of the next sample
    SoundCue cue_;
    std::vector<Note> notes_;
    bool beeping_ = false;
    double beepPhase_ = 0;  // cycles of the beep period
    int64_t beepEnd_ = 0;   // sample time when the last beep ends
    Ramp steady_;
    double steadyFrequency_ = SteadyHz;
    double steadyPhase_ = 0;
    Ramp on_;
    double volumeGain_ = 0;
    double volumeTarget_ = 0;
};
