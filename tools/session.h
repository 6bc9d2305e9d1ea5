#pragma once
// Balancing sessions as a mechanic makes them, for trying the balance view: the engine at idle,
// L - P starting at 3 kPa and brought to about 0 in seven turns of a screw, with the intake noise
// of a real line, the pulsation of the intake strokes, the slow hunting of the idle and one blip of
// the throttle. Pure logic: the same seed gives the same session.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

inline constexpr double SentencesPerSecond = 72;
inline constexpr double LeastNoisePascals = 0;
inline constexpr double MostNoisePascals = 1000;

// Something the mechanic does, from begin to end (seconds from the start of the session).
struct Event {
    enum Kind { Turn, Blip } kind = Turn;
    double begin = 0;
    double end = 0;
    double change = 0;  // of L - P, Pa: what a turn brings (a blip comes back to where it was)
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
    double seconds = 0;
    std::vector<Event> events;  // in time order
    std::vector<Line> lines;    // SentencesPerSecond of them a second
};

// A session of about 100 s whose L - P noise has the given standard deviation.
Session generate(double noisePascals, unsigned seed);

// The session as a record file, as the program records one (Windows-1250, CR LF). Its note line
// names the session and its events, so that the file tells what happens when.
std::string recordFile(const Session& session);

// The events named in a record file's note line (without its "#"), or nothing when the note is
// not one that recordFile writes.
std::optional<std::vector<Event>> eventsInNote(std::string_view note);

}  // namespace session
