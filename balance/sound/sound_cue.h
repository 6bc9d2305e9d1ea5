#pragma once
// What the balance view's sound says, from what a frame of the view shows. Outside the tolerance
// band short beeps: their pitch tells the higher side, their rate rises as the difference nears
// the band. Inside the band a soft tone that wavers the more and the quicker the farther the
// difference is from zero, and holds still at zero. In stereo every sound but the signals comes
// from the higher side (L left, P right), the tone in the band moving to the centre as the
// difference goes to zero. A two-note chime when the settled mark appears; a low double beep when
// the readings stop, then silence.

// What a frame of the view gives the sound.
struct SoundInput {
    // The sound is on, and the view is open, not minimised and not paused.
    bool audible = false;
    bool reading = false;          // the frame shows a reading
    double difference = 0;         // L - P, damped as the view shows it, Pa
    double tolerance = 0;          // half the tolerance band, Pa
    bool withinTolerance = false;  // the view's mark "v toleranci"
    bool settled = false;          // a settling spell: the mark "ustáleno" and its short drop-outs
};

enum class CueKind {
    Off,     // nothing sounds; what is sounding stops at once
    Quiet,   // no reading: no tone, but a signal that was given plays to its end
    Beeps,   // out of the band
    Steady,  // within the band
};

struct SoundCue {
    CueKind kind = CueKind::Off;
    double frequency = 0;       // Hz, of the beeps or the steady tone
    double beepsPerSecond = 0;  // of the beeps
    double pan = 0;             // -1 all left, 0 the centre, 1 all right
    double waver = 0;           // of the tone in the band: 0 still, 1 the deepest and quickest
    bool operator==(const SoundCue&) const = default;
};

// The beeps' pitch when L is higher, and when P is higher: a major sixth apart (5:3), so that
// the two sides are told apart at once; the lower pitch for the left side, as on a keyboard.
inline constexpr double LeftHigherHz = 600;
inline constexpr double RightHigherHz = 1000;
inline constexpr double SteadyHz = 440;

// The beep rate at the band's edge and at FarShareOfTolerance times the tolerance or more, and
// on a logarithmic scale of the difference over the tolerance between.
inline constexpr double MostBeepsPerSecond = 8;
inline constexpr double FewestBeepsPerSecond = 1;
inline constexpr double FarShareOfTolerance = 10;

// The waver of the tone in the band at its edge: the tone's level dips to nothing this often a
// second; less often, and less deep, in proportion nearer to zero.
inline constexpr double MostWaversPerSecond = 5;

double beepsPerSecond(double difference, double tolerance);
SoundCue soundCue(const SoundInput& input);

// The cue of each frame and the one-off signals, from the change since the frame before.
struct SoundStep {
    SoundCue cue;
    bool chime = false;            // a settling spell began
    bool readingsStopped = false;  // the low double beep
    bool operator==(const SoundStep&) const = default;
};

class SoundCueTracker {
public:
    SoundStep update(const SoundInput& input);

private:
    bool hadReading_ = false;
    bool wasSettled_ = false;
};
