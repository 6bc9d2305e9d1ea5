// What a screen reader is told of the balance view's state, and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/view/spoken_state.h"

namespace {

ShownFrame liveFrame(double difference, bool within, bool settled) {
    ShownFrame frame;
    frame.values.reading = ReadingState::Live;
    frame.values.difference = difference;
    frame.values.withinTolerance = within;
    frame.values.settled = settled;
    return frame;
}

TEST(SpokenState, TheStateTheSettledMarkTheDifferenceAndTheHigherSide) {
    ShownFrame noData;
    noData.values.cause = NoReadingCause::NothingReceived;
    ShownFrame starting;
    starting.values.reading = ReadingState::Starting;
    ShownFrame unsteady = liveFrame(-300, true, false);
    unsteady.values.unsteady = true;
    ShownFrame paused = liveFrame(420, true, true);
    paused.paused = true;
    struct Case {
        const char* name;
        ShownFrame frame;
        PressureUnit unit;
        std::string said;
    } cases[] = {
        {"within, settled, left higher", liveFrame(420, true, true), PressureUnit::kPa,
         "v toleranci, ustáleno, 0.42 kPa, výš L"},
        {"out, right higher", liveFrame(-1530, false, false), PressureUnit::kPa,
         "mimo toleranci, 1.53 kPa, výš P"},
        {"in another unit", liveFrame(-1530, false, false), PressureUnit::hPa,
         "mimo toleranci, 15.3 hPa, výš P"},
        {"balanced", liveFrame(0, true, false), PressureUnit::kPa,
         "v toleranci, 0.00 kPa, vyrovnáno"},
        {"balanced as the digits show it", liveFrame(4, true, false), PressureUnit::kPa,
         "v toleranci, 0.00 kPa, vyrovnáno"},
        {"not balanced in a finer unit", liveFrame(4, true, false), PressureUnit::Pa,
         "v toleranci, 4 Pa, výš L"},
        {"too noisy to tell", unsteady, PressureUnit::kPa,
         "v toleranci, neklid - prodlužte ustálení, 0.30 kPa, výš P"},
        {"no data, with its cause", noData, PressureUnit::kPa, "ŽÁDNÁ DATA, přístroj nic neposílá"},
        {"paused: no settled mark", paused, PressureUnit::kPa, "POZASTAVENO, 0.42 kPa, výš L"},
        {"nothing while the damping starts", starting, PressureUnit::kPa, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spokenState(c.frame, c.unit, BalanceWords{}, SpokenWords{}), c.said) << c.name;
    }
}

// The looks shown at times, and which of them are said when: each change at once, none sooner
// than a second after the last said, the latest waiting one when the second is up.
TEST(SpeechPace, AChangeAtOnceAtMostOneASecondTheLatestWaitingOne) {
    const ShownLook within{ShownState::Within, false};
    const ShownLook settled{ShownState::Within, true};
    const ShownLook out{ShownState::Out, false};
    struct Step {
        double time;
        ShownLook look;
        bool said;
        std::optional<double> dueAt;  // when it may be said, after a step not said
    } steps[] = {
        {0.0, within, true, {}},    {0.2, within, false, {}},   // the same look again
        {3.0, out, true, {}},       {3.4, within, false, 4.0},  // too soon after "out"
        {3.7, settled, false, 4.0},                             // the latest waiting one
        {4.0, settled, true, {}},   {4.5, within, false, 5.0},
        {4.8, settled, false, {}},  // back to the one said: nothing waits
        {9.0, settled, false, {}},  {9.5, out, true, {}},
    };
    SpeechPace pace;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        EXPECT_EQ(pace.sayNow(step.time, step.look), step.said);
        if (!step.said) {
            EXPECT_EQ(pace.dueAt(step.look), step.dueAt);
        }
    }
}

}  // namespace
