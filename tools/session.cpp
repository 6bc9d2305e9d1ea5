#include "tools/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <span>
#include <utility>

#include "recording/record_line.h"
#include "tools/whole_number.h"

namespace session {

namespace {

struct Turn {
    double change;  // Pa of L - P
    double seconds;
    bool creeps = false;  // at a steady pace, not eased in and out
};

// From 3 kPa to about 0, past zero once and back: the turns grow shorter as the difference
// shrinks, each at the pace of a hand on a screwdriver.
constexpr double StartDifference = 3000;
constexpr Turn QuickTurns[] = {{-800, 0.9}, {-700, 0.8}, {-550, 0.7}, {-450, 0.6},
                               {-650, 0.7}, {450, 0.6},  {-300, 0.5}};
// A careful hand: most turns of 2-2.5 s, the longest 3 s, one short touch.
constexpr Turn SlowTurns[] = {{-800, 2.0}, {-800, 2.5}, {-800, 2.2}, {-550, 2.4},
                              {450, 3.0},  {-300, 0.3}, {-350, 2.0}};
constexpr Turn CreepingTurns[] = {{-800, 0.9},       {-700, 0.8}, {-550, 0.7}, {-450, 0.6},
                                  {-750, 3.0, true}, {450, 0.6},  {-300, 0.3}};
// The screwdriver in the intake stirs its air while a slow turn lasts: more noise on L - P.
constexpr double TurbulenceShare = 0.6;  // of the noise, its standard deviation

std::span<const Turn> turnsOf(Pace pace) {
    switch (pace) {
        case Pace::Quick:
            break;
        case Pace::Slow:
            return SlowTurns;
        case Pace::Creeping:
            return CreepingTurns;
    }
    return QuickTurns;
}

constexpr double SteadyBefore = 10;
// Seconds of rest after the turn with the same index, so each turn needs an entry. Entry 3 is the
// longest because it holds the blip, which starts 6 s in and lasts 1.5 s, leaving 7.5 s of rest.
constexpr double SteadyAfter[] = {12, 11, 12, 15, 11, 12, 10};
// The throttle blipped once, in the steady stretch after this turn, this long after its end.
constexpr std::size_t BlipAfterTurn = 3;
constexpr double BlipDelay = 6;
constexpr double BlipRise = 0.3;
constexpr double BlipHold = 0.4;
constexpr double BlipFall = 0.8;

constexpr double MeanPressure = 40000;  // Pa, the intake of an engine at idle
constexpr double IdleRpm = 850;
constexpr double RpmPerTurn = -25;  // the idle drops a little as the sides come together
constexpr double PulsationShare =
    0.3;                             // of the noise: the amplitude of the intake strokes in L - P
constexpr double CommonNoise = 150;  // Pa on both sides alike
constexpr double HuntingHertz = 0.35;
constexpr double HuntingDifference = 30;  // Pa
constexpr double HuntingMean = 200;
constexpr double HuntingRpm = 15;
constexpr double BlipDifference = 900;
constexpr double BlipMean = 30000;
constexpr double BlipRpm = 2200;

// 0 to 1 along a turn, the hand starting and stopping softly.
double smoothStep(double share) {
    // The clamp lets callers pass times outside the movement: before it the result stays 0, after
    // it 1.
    share = std::clamp(share, 0.0, 1.0);
    return share * share * (3 - 2 * share);
}

std::vector<Event> schedule(std::span<const Turn> turns) {
    std::vector<Event> events;
    double t = SteadyBefore;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        Event::Kind kind = turns[i].creeps ? Event::Creep : Event::Turn;
        events.push_back({kind, t, t + turns[i].seconds, turns[i].change});
        t += turns[i].seconds;
        if (i == BlipAfterTurn) {
            events.push_back(
                {Event::Blip, t + BlipDelay, t + BlipDelay + BlipRise + BlipHold + BlipFall});
        }
        t += SteadyAfter[i];
    }
    return events;
}

// How far the screws have been turned at a time: the difference, the turns done, and whether a
// turn is under way.
struct Screws {
    double difference = StartDifference;
    double turnsDone = 0;
    bool turning = false;
};

Screws screwsAt(const std::vector<Event>& events, double t) {
    Screws screws;
    for (const Event& event : events) {
        if (event.kind == Event::Blip) {
            continue;
        }
        double done = doneAt(event, t);
        screws.difference += event.change * done;
        screws.turnsDone += done;
        screws.turning |= t > event.begin && t < event.end;
    }
    return screws;
}

// 0 to 1: how far the throttle is open.
double blipAt(const Event& blip, double t) {
    // Negative before the blip, which smoothStep turns into 0; long after it the last line gives 1
    // - 1 = 0.
    double since = t - blip.begin;
    if (since < BlipRise) {
        return smoothStep(since / BlipRise);
    }
    if (since < BlipRise + BlipHold) {
        return 1;
    }
    return 1 - smoothStep((since - BlipRise - BlipHold) / BlipFall);
}

// Two decimals, so times read back from a note are exact only to 0.01 s.
std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

template <typename Value>
using Names = std::pair<Value, std::string_view>;
constexpr Names<Event::Kind> KindNames[] = {
    {Event::Turn, "turn"}, {Event::Blip, "blip"}, {Event::Creep, "creep"}};
constexpr Names<Pace> PaceNames[] = {
    {Pace::Quick, "quick"}, {Pace::Slow, "slow"}, {Pace::Creeping, "creeping"}};

template <typename Value, std::size_t Count>
std::string_view nameIn(const Names<Value> (&names)[Count], Value value) {
    auto found = std::find_if(std::begin(names), std::end(names),
                              [&](const Names<Value>& each) { return each.first == value; });
    return found == std::end(names) ? std::string_view() : found->second;
}

template <typename Value, std::size_t Count>
std::optional<Value> valueIn(const Names<Value> (&names)[Count], std::string_view name) {
    auto found = std::find_if(std::begin(names), std::end(names),
                              [&](const Names<Value>& each) { return each.second == name; });
    return found == std::end(names) ? std::nullopt : std::optional<Value>(found->first);
}

constexpr std::string_view NoteStart = "quovera-session: ";
constexpr std::string_view EventsStart = "; ";

}  // namespace

double doneAt(const Event& event, double t) {
    double share = (t - event.begin) / (event.end - event.begin);
    return event.kind == Event::Creep ? std::clamp(share, 0.0, 1.0) : smoothStep(share);
}

std::string_view paceName(Pace pace) {
    return nameIn(PaceNames, pace);
}

std::optional<Pace> paceNamed(std::string_view name) {
    return valueIn(PaceNames, name);
}

Session generate(double noisePascals, unsigned seed, Pace pace) {
    Session session;
    session.noisePascals = std::clamp(noisePascals, LeastNoisePascals, MostNoisePascals);
    session.seed = seed;
    session.pace = pace;
    session.events = schedule(turnsOf(pace));
    session.seconds = session.events.back().end + SteadyAfter[std::size(SteadyAfter) - 1];
    const Event& blip = session.events[BlipAfterTurn + 1];
    double pulsation = PulsationShare * session.noisePascals;
    // The white part of the noise, so that with the pulsation it makes the standard deviation.
    double white = session.noisePascals * std::sqrt(1 - PulsationShare * PulsationShare / 2);
    std::mt19937 random(seed);
    std::normal_distribution<double> sideNoise(0, white / std::sqrt(2.0));
    std::normal_distribution<double> commonNoise(0, CommonNoise);
    std::normal_distribution<double> turbulence(0, TurbulenceShare * session.noisePascals);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    double huntingPhase = phase(random);
    double strokePhase = phase(random);
    auto count = static_cast<std::size_t>(session.seconds * SentencesPerSecond);
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SentencesPerSecond;
        Screws screws = screwsAt(session.events, t);
        double hunting = std::sin(2 * std::numbers::pi * HuntingHertz * t + huntingPhase);
        double throttle = blipAt(blip, t);
        double rpm =
            IdleRpm + RpmPerTurn * screws.turnsDone + HuntingRpm * hunting + BlipRpm * throttle;
        strokePhase += 2 * std::numbers::pi * rpm / 120 / SentencesPerSecond;
        double difference = screws.difference + HuntingDifference * hunting +
                            BlipDifference * throttle + pulsation * std::sin(strokePhase);
        // Drawn only then, so that a session of quick turns stays as it always was.
        if (pace == Pace::Slow && screws.turning) {
            difference += turbulence(random);
        }
        double mean =
            MeanPressure + HuntingMean * hunting + BlipMean * throttle + commonNoise(random);
        Line line;
        line.elapsedMs = static_cast<uint32_t>(std::lround(t * 1000));
        line.left = static_cast<int32_t>(std::lround(mean + difference / 2 + sideNoise(random)));
        line.right = static_cast<int32_t>(std::lround(mean - difference / 2 + sideNoise(random)));
        line.rpm = static_cast<int32_t>(std::lround(rpm));
        line.temperature = 80 + 0.02 * t;
        line.voltage = 13.9;
        session.lines.push_back(line);
    }
    return session;
}

std::string recordFile(const Session& session) {
    std::string note(NoteStart);
    note += "noise " + fixed(session.noisePascals) + " Pa, seed " + std::to_string(session.seed);
    if (session.pace != Pace::Quick) {
        note += ", " + std::string(paceName(session.pace)) + " turns";
    }
    for (std::size_t i = 0; i < session.events.size(); ++i) {
        const Event& event = session.events[i];
        note += std::string(i == 0 ? EventsStart : ", ") +
                std::string(nameIn(KindNames, event.kind)) + " " + fixed(event.begin) + "-" +
                fixed(event.end) + " by " + fixed(event.change) + " Pa";
    }
    std::string file = noteLine(note) + headerLine();
    NumberFormatSettings plain;
    for (const Line& line : session.lines) {
        file += recordLine(line.elapsedMs, line.left, line.right, line.rpm, line.temperature,
                           line.voltage, plain);
    }
    return file;
}

std::optional<std::vector<Event>> eventsInNote(std::string_view note) {
    std::size_t start = note.find(EventsStart);
    if (!note.starts_with(NoteStart) || start == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<Event> events;
    std::string_view rest = note.substr(start + EventsStart.size());
    while (!rest.empty()) {
        // "turn 10.00-10.90 by -800.00 Pa"
        std::string_view item = rest.substr(0, rest.find(", "));
        rest.remove_prefix(std::min(rest.size(), item.size() + 2));
        std::size_t space = item.find(' ');
        std::size_t dash = item.find('-', space);
        std::size_t by = item.find(" by ");
        if (space == std::string_view::npos || dash == std::string_view::npos ||
            by == std::string_view::npos || dash > by || !item.ends_with(" Pa")) {
            return std::nullopt;
        }
        std::optional<Event::Kind> kind = valueIn(KindNames, item.substr(0, space));
        std::optional<double> begin = wholeNumber<double>(item.substr(space + 1, dash - space - 1));
        std::optional<double> end = wholeNumber<double>(item.substr(dash + 1, by - dash - 1));
        std::optional<double> change =
            wholeNumber<double>(item.substr(by + 4, item.size() - by - 7));
        if (!kind || !begin || !end || !change) {
            return std::nullopt;
        }
        events.push_back({*kind, *begin, *end, *change});
    }
    return events;
}

}  // namespace session
