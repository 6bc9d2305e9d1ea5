#pragma once
// The samples of the balance view's sound, from its cue: sine tones, every one of them brought in
// and out with a raised-cosine edge whatever starts or stops it, so that nothing clicks. The
// oscillators and the beeps' timing run on from one buffer to the next, whatever the buffers'
// sizes. In mono or in stereo frames (left, right): in stereo each tone is placed by the cue's pan
// with equal power (the left's level the cosine and the right's the sine of a quarter turn from
// left to right), and the tone in the band wavers; mono gives neither.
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
    // The steady tone's place and waver follow the cue at most this fast, from one end to the
    // other: a new frame's step is not heard as one.
    static constexpr double GlideSeconds = 0.05;

    explicit ToneGenerator(int sampleRate, int channels = 1);

    // 1 or 2; the samples of generate() are frames of this many.
    void setChannels(int channels);
    int channels() const { return channels_; }
    void setCue(const SoundCue& cue);
    void chime();
    void signalReadingsStopped();
    // 0 to 1; the level of the samples goes with its square, as the ear hears a slider.
    void setVolume(double volume);

    // The next samples, -1 to 1, frames of channels() samples.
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
        double pan;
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
    // Adds a sample of a tone at the pan to the frame.
    void put(std::span<float> block, std::size_t frame, double sample, double pan) const;
    void addNote(double frequency, double level, int64_t start, double seconds, double pan = 0);
    void startBeeps();
    void runBeeps(std::span<float> samples);
    void addNotes(std::span<float> samples);
    void addSteady(std::span<float> samples);
    void applyGain(std::span<float> samples);
    void forgetWhenFaded();

    int sampleRate_;
    int channels_;
    int64_t now_ = 0;  // sample time of the next sample
    SoundCue cue_;
    std::vector<Note> notes_;
    bool beeping_ = false;
    double beepPhase_ = 0;  // cycles of the beep period
    int64_t beepEnd_ = 0;   // sample time when the last beep ends
    Ramp steady_;
    double steadyFrequency_ = SteadyHz;
    double steadyPhase_ = 0;
    double steadyPan_ = 0;
    double waver_ = 0;
    double waverPhase_ = 0;  // cycles of the waver
    Ramp on_;
    double volumeGain_ = 0;
    double volumeTarget_ = 0;
};
