#pragma once
// Balancing sessions as a mechanic makes them, for trying the balance view: the engine at idle,
// L - P starting at 3 kPa and brought to about 0 in seven turns of a screw, with the intake noise
// of a real line, the pulsation of the intake strokes, the slow hunting of the idle and one blip of
// the throttle. The turns are quick, slow (with the screwdriver's turbulence in the intake), or
// quick but one of them creeping. Pure logic: the same seed gives the same session.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

inline constexpr double SentencesPerSecond = 72;
inline constexpr double LeastNoisePascals = 0;
inline constexpr double MostNoisePascals = 1000;

// How the screws are turned: quick turns of 0.5-0.9 s; slow ones of 0.3-3 s, most of 2-2.5 s,
// with the screwdriver stirring the intake; or the quick ones with a turn of 0.3 s and one that
// creeps (a screw settling by itself, at a steady 250 Pa/s for 3 s).
enum class Pace { Quick, Slow, Creeping };

// Something the mechanic does, from begin to end (seconds from the start of the session).
struct Event {
    enum Kind { Turn, Blip, Creep } kind = Turn;
    double begin = 0;
    double end = 0;
    double change = 0;  // of L - P, Pa: what a turn or creep brings (a blip comes back)
    bool operator==(const Event&) const = default;
};

struct Line {
    uint32_t elapsedMs = 0;
    int32_t left = 0;  // Pa
    int32_t right = 0;
    int32_t rpm = 0;
    double temperature = 0;
    double voltage = 0;
};

struct Session {
    double noisePascals = 0;  // standard deviation of L - P, the pulsation included
    unsigned seed = 0;
    Pace pace = Pace::Quick;
    double seconds = 0;
    std::vector<Event> events;  // in time order
    std::vector<Line> lines;    // SentencesPerSecond of them a second
};

// How much of a turn's or a creep's change is done at a time: 0 to 1, eased in and out for a
// turn, at a steady pace for a creep.
double doneAt(const Event& event, double t);

// A session of about 100 s whose L - P noise has the given standard deviation.
Session generate(double noisePascals, unsigned seed, Pace pace = Pace::Quick);

// "quick", "slow", "creeping"; and back (nothing for another word).
std::string_view paceName(Pace pace);
std::optional<Pace> paceNamed(std::string_view name);

// The session as a record file, as the program records one (Windows-1250, CR LF). Its note line
// names the session and its events, so that the file tells what happens when.
std::string recordFile(const Session& session);

// The events named in a record file's note line (without its "#"), or nothing when the note is
// not one that recordFile writes.
std::optional<std::vector<Event>> eventsInNote(std::string_view note);

}  // namespace session
