/*
 * Runs the numeric core behind a left and right pressure display: unit texts, filters, ranges,
 * tolerance and settled marks, history, the model that joins them and the plan of what to redraw.
 * Time is a plain number of seconds that the tests pass in, so nothing sleeps or reads a clock.
 * Where a table is a series of steps, one object takes the rows in order and each row relies on
 * the state the earlier ones left. The model tests push readings through addReading or noReading,
 * look at frame(), and turn that into words with balanceTexts. Random noise comes from fixed
 * seeds, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "balance/model/balance_model.h"
#include "balance/model/balance_text.h"
#include "balance/model/draw_policy.h"
#include "balance/model/filters.h"
#include "balance/model/marks.h"
#include "balance/model/range.h"
#include "balance/model/sample_history.h"
#include "balance/model/units.h"

namespace {

// The texts pin the rounding as much as the conversion. 5 Pa is 0.005 kPa and goes up to 0.01,
// while -4 Pa is -0.004 kPa, rounds to zero and must drop its minus sign. 101.325 has no exact
// double, so the result must not hang on which side of the tie the stored value falls.
TEST(PressureUnits, ConvertAndWriteWithTheirDecimals) {
    struct Case {
        const char* name;
        double pascals;
        PressureUnit unit;
        const char* text;
    } cases[] = {
        {"pascals, whole", 500, PressureUnit::Pa, "500 Pa"},
        {"kilopascals, two decimals", 500, PressureUnit::kPa, "0.50 kPa"},
        {"negative kilopascals", -1234, PressureUnit::kPa, "-1.23 kPa"},
        {"hectopascals are millibars", 500, PressureUnit::hPa, "5.0 hPa"},
        {"one mmHg", 133.322387415, PressureUnit::mmHg, "1.0 mmHg"},
        {"one inHg", 3386.389, PressureUnit::inHg, "1.00 inHg"},
        {"a small negative rounds to an unsigned zero", -4, PressureUnit::kPa, "0.00 kPa"},
        {"ties round away from zero", 5, PressureUnit::kPa, "0.01 kPa"},
        {"large", 101325, PressureUnit::kPa, "101.33 kPa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pressureText(c.pascals, c.unit), c.text) << c.name;
        // The way back to pascals is compared with a small tolerance because a conversion and its
        // inverse may differ in the last bits.
        EXPECT_NEAR(toPascals(fromPascals(c.pascals, c.unit), c.unit), c.pascals, 1e-9) << c.name;
    }
}

// The loop runs over PressureUnits itself, so a unit added there is checked without touching the
// test.
TEST(PressureUnits, NamesRoundTripAndOnlyKnownOnesAreFound) {
    for (PressureUnit unit : PressureUnits) {
        EXPECT_EQ(unitNamed(unitName(unit)), unit) << unitName(unit);
    }
    EXPECT_EQ(unitChoiceName(PressureUnit::hPa), "hPa / mbar");
    // The choice label mentions mbar, but the lookup goes by the name unitName gives. An unknown
    // or empty name yields nullopt rather than some default unit, so the caller has to pick one.
    EXPECT_EQ(unitNamed("mbar"), std::nullopt);
    EXPECT_EQ(unitNamed(""), std::nullopt);
}

// The difference is divided by the size of the mean: 500 / 51750 is 0.97 %, written 1.0. With
// -1000 and -3000 the difference is 2000 and the mean -2000, and dividing by its absolute value
// keeps the result at +100 %. A mean smaller than one pascal gives no percentage, which avoids
// dividing by zero or by next to nothing.
TEST(Percentage, OfTheMeanOfBothPressures) {
    struct Case {
        const char* name;
        double left;
        double right;
        const char* text;
    } cases[] = {
        {"half a kilopascal in fifty", 52000, 51500, "1.0 %"},
        {"right higher is negative", 51500, 52000, "-1.0 %"},
        {"balanced", 60000, 60000, "0.0 %"},
        {"mean zero has no percentage", 500, -500, "- "},
        {"mean below one pascal has none", 0.4, 0.4, "- "},
        {"negative mean keeps the sign of the difference", -1000, -3000, "100.0 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentText(percentOfMean(c.left - c.right, c.left, c.right)), c.text) << c.name;
    }
}

// Pins the exact exponential form of the filter, whose result does not depend on the sample rate.
// Weighting each step by the plain ratio of interval to time constant would give 100 * (1 -
// 0.9^10) = 65.1 at ten samples a second instead of 63.2.
TEST(ExponentialFilter, StepResponseFollowsTheTimeConstant) {
    struct Case {
        const char* name;
        double timeConstant;
        double sampleSeconds;
    } cases[] = {
        {"one second, 72 a second", 1.0, 1.0 / 72},
        {"one second, 10 a second", 1.0, 0.1},
        {"half a second, 72 a second", 0.5, 1.0 / 72},
    };
    for (const auto& c : cases) {
        ExponentialFilter filter(c.timeConstant);
        // Seeds the filter with 0. Without this the first 100 would be taken as it is, and there
        // would be no step to follow.
        filter.update(0, 0);
        double t = 0;
        double value = 0;
        // Rounded, not cut off: 1.0 / (1.0 / 72) may come out a hair below 72, and truncating
        // would lose a step.
        int steps = static_cast<int>(std::lround(c.timeConstant / c.sampleSeconds));
        for (int i = 0; i < steps; ++i) {
            t += c.sampleSeconds;
            value = filter.update(100, t);
        }
        // after one time constant, 1 - 1/e of the step, whatever the sample rate
        EXPECT_NEAR(value, 100 * (1 - std::exp(-t / c.timeConstant)), 1e-9) << c.name;
        // A second check with a plain number, so that a wrong formula repeated in both the filter
        // and the test would still show.
        EXPECT_NEAR(value, 63.2, 1.5) << c.name;
    }
}

// Exact equality is asked for: with no time constant, a value must pass through without any trace
// of the one before it.
TEST(ExponentialFilter, TimeConstantZeroPassesEveryValue) {
    ExponentialFilter filter(0);
    const double values[] = {5, -300, 12.5, 0};
    double t = 0;
    for (double value : values) {
        EXPECT_EQ(filter.update(value, t += 0.01), value);
    }
}

TEST(ExponentialFilter, RestartTakesTheNextValueAsItIs) {
    ExponentialFilter filter(2);
    filter.update(0, 0);
    // A tenth of a second is 0.05 of the time constant, so the filter moves by about 1000 * (1 -
    // e^-0.05) = 49. This proves that it was damping before the restart, without which the last
    // check would mean little.
    EXPECT_LT(filter.update(1000, 0.1), 100);
    filter.restart();
    EXPECT_EQ(filter.value(), std::nullopt);
    EXPECT_EQ(filter.update(1000, 0.2), 1000);
}

TEST(MinMaxHold, HoldsTheExtremesUntilReset) {
    MinMaxHold hold;
    EXPECT_EQ(hold.minimum(), std::nullopt);
    for (double value : {10.0, -40.0, 25.0, 0.0}) {
        hold.add(value);
    }
    EXPECT_EQ(hold.minimum(), -40);
    EXPECT_EQ(hold.maximum(), 25);
    hold.reset();
    EXPECT_EQ(hold.maximum(), std::nullopt);
    hold.add(7);
    // The first value after a reset sets both ends. Had the hold started from zero or kept the old
    // -40, the minimum would not be 7.
    EXPECT_EQ(hold.minimum(), 7);
    EXPECT_EQ(hold.maximum(), 7);
}

// The result is the smallest 1, 2 or 5 times a power of ten that is not below the value. Members
// of the series map to themselves, so 200 stays 200 while 201 goes to 500, and 1e6 must not slip
// to the next one through rounding. Zero gives 1, so a range built on it has a width.
TEST(AutoRange, SeriesOfOneTwoFive) {
    struct Case {
        double value;
        double series;
    } cases[] = {{0, 1}, {1, 1}, {1.5, 2}, {200, 200}, {201, 500}, {501, 1000}, {1e6, 1e6}};
    for (const auto& c : cases) {
        EXPECT_EQ(seriesValueAtLeast(c.value), c.series) << c.value;
    }
}

// One update of a range and the range expected after it. The rows form one run, so moving or
// removing one changes what the later ones mean.
struct RangeStep {
    double time;
    double magnitude;
    double range;
    const char* why;
};

// Feeds the steps to a range of minimum 1000 Pa, each checked on its own.
void expectRanges(const std::vector<RangeStep>& steps) {
    // One range for all the steps, because the delay and the current range must carry over from
    // row to row.
    AutoRange range(1000);
    for (const RangeStep& step : steps) {
        EXPECT_EQ(range.update(step.magnitude, step.time), step.range) << step.why;
    }
}

// Growing and shrinking use different limits. A value above the range picks the next series value
// that holds it, while shrinking needs the value to fill at most 60 % of the smaller range for a
// whole second. The distance between the two limits keeps a value near an edge from flipping the
// range back and forth. The 1500 at 2.5 cancels the delay begun at 2.1, so the one that counts
// runs from 2.6 to 3.6.
TEST(AutoRange, GrowsAtOnceShrinksAfterDelayNeverBelowMinimum) {
    expectRanges({
        {0.0, 0, 1000, "starts at the minimum"},
        {0.1, 300, 1000, "fits"},
        {0.2, 1200, 2000, "grows at once: 1200 fills 60 % of 2000"},
        {0.3, 1700, 2000, "still fits"},
        {0.4, 2100, 5000, "grows at once again"},
        {0.5, 1000, 5000, "small enough for 2000 (at most 60 %), but not yet for a second"},
        {1.4, 1000, 5000, "still within the delay"},
        {1.5, 1000, 2000, "a second later it zooms in"},
        {1.6, 1300, 2000, "between 60 % and the full range: stays (hysteresis)"},
        {2.0, 1900, 2000, "nearly full: stays"},
        {2.1, 100, 2000, "small again: the delay begins anew"},
        {2.5, 1500, 2000, "too big for 1000 before the delay ended"},
        {2.6, 100, 2000, "small again"},
        {3.6, 100, 1000, "zooms in, not below the minimum"},
        {4.6, 0, 1000, "stays at the minimum"},
        {4.7, -3000, 5000, "the size counts, not the sign"},
    });
}

// A value that swings during the delay: zooming in at its end must not take only the value of
// that moment, or the next sentence would make the range grow again.
TEST(AutoRange, ZoomsInAsFarAsTheLargestValueOfTheDelayAllows) {
    // The range reached at the end of a delay follows from the largest value seen in it. From 0.1
    // to 1.1 that is 1100, too big for 1000, so the range stops at 2000 although the value is 500
    // by then. The delay from 1.2 starts its own maximum, and 300 may then reach 1000. Growing to
    // 5000 takes 3500 although it fills 70 %, since the 60 % limit is for shrinking.
    expectRanges({
        {0.0, 3500, 5000, "grows at once"},
        {0.1, 1100, 5000, "small enough for 2000: the delay begins"},
        {0.5, 500, 5000, "small enough even for 1000, within the delay"},
        {1.1, 500, 2000, "after the delay: 2000, which 1100 fills to 55 %"},
        {1.114, 1100, 2000, "the next sentence's 1100 still fits"},
        {1.2, 300, 2000, "small again: a new delay with its own largest value"},
        {2.2, 300, 1000, "zooms in as far as 300 allows"},
        {2.3, 590, 1000, "590 fits"},
        {2.4, 3000, 5000, "grows at once: the delay's values are forgotten"},
        {2.5, 100, 5000, "a new delay begins"},
        {3.5, 100, 1000, "zooms in as far as the minimum allows"},
    });
}

// Tolerance 500 Pa in kPa: judged twice a second on the digits' value; at once only when the
// difference moves 100 Pa (a fifth of the band) beyond the edge, and not sooner than 0.15 s after
// the state changed.
TEST(ToleranceState, JudgedOnTheDigitsTwiceASecondAtOnceOnlyWhenFar) {
    // One update with the state and the shown difference expected after it. The shown value is the
    // difference of the last judgement, so it stays put while the state is held.
    struct Step {
        double time;
        double difference;
        bool within;
        double shown;
        const char* why;
    };
    // Inside the band, far means above 600 Pa; outside it, below 400 Pa. An early judgement also
    // restarts the half second: after the one at 1.32 the next is not due at 1.5, so -590 is held
    // there and judged at 1.85. At 1.1 and 1.2 the difference is far enough, but the state changed
    // 0.1 s and 0.04 s before, less than the 0.15 s required.
    const Step steps[] = {
        {0, 600, false, 600, "outside, judged at once"},
        {0.1, 450, false, 600, "back in the band, but not far: held till the next judgement"},
        {0.5, 505, false, 505, "0.51 kPa: still out"},
        {0.6, 480, false, 505, "held"},
        {1.0, 504, true, 504, "0.50 kPa is on the edge: inside"},
        {1.1, 650, true, 504, "far out of the band, but a beat has not passed"},
        {1.16, 650, false, 650, "far out of it"},
        {1.2, 390, false, 650, "far into it, too soon again"},
        {1.32, 390, true, 390, "far into it"},
        {1.5, -590, true, 390, "the other side, not far from its edge: held"},
        {1.85, -590, false, -590, "judged"},
    };
    ToleranceState state(500, PressureUnit::kPa);
    for (const Step& step : steps) {
        EXPECT_EQ(state.update(step.difference, step.time), step.within) << step.why;
        // The shown value is checked along with the state, because the two must change in the same
        // judgement or the digits could contradict the state beside them.
        EXPECT_EQ(state.shown(), step.shown) << step.why;
    }
    // Without the restart this 450 would be held as outside: the last judgement was 0.05 s ago,
    // and 450 is not below the 400 Pa that counts as far.
    state.restart();
    EXPECT_TRUE(state.update(450, 1.9)) << "after a restart the next difference is judged at once";
}

// Where the digits round, in each unit: the band as the tolerance control shows it, the
// difference as the digits do.
TEST(ToleranceState, TheEdgeIsWhereTheDigitsPassTheTolerance) {
    // Both tolerance and difference are rounded to the unit's decimals before they are compared,
    // so the real edge lies a little off 500 Pa. In mmHg 500 Pa is 3.75 and shows as 3.8; 513 Pa
    // is 3.848 and still shows 3.8, while 514 Pa is 3.855 and shows 3.9.
    struct Case {
        PressureUnit unit;
        double inside;  // the largest of a few differences that the digits show within
        double outside;
        const char* digits;  // of outside
    } cases[] = {
        {PressureUnit::Pa, 500.4, 500.6, "501 Pa"},
        {PressureUnit::kPa, 504.9, 505, "0.51 kPa"},
        {PressureUnit::hPa, 504.9, 505, "5.1 hPa"},
        {PressureUnit::mmHg, 513, 514, "3.9 mmHg"},   // the band 3.75 mmHg shows as 3.8
        {PressureUnit::inHg, 524, 525, "0.16 inHg"},  // 0.148 inHg as 0.15
    };
    for (const auto& c : cases) {
        std::string unit(unitName(c.unit));
        for (double sign : {1, -1}) {
            ToleranceState state(500, c.unit);
            EXPECT_TRUE(state.update(sign * c.inside, 0)) << unit << " " << sign * c.inside;
            // Both updates are at time 0, so without a restart the second would be held rather
            // than judged.
            state.restart();
            EXPECT_FALSE(state.update(sign * c.outside, 0)) << unit << " " << sign * c.outside;
        }
        EXPECT_EQ(pressureText(c.outside, c.unit), c.digits) << unit;
    }
}

// Tolerance 500 Pa, settling time 2 s, no noise: on once the damped difference drifts by at most
// 125 Pa (a quarter of the tolerance) over 2 s.
TEST(SettledMark, SteadyForTheTimeIsSettledARampIsNot) {
    // Each value is a function of time, sampled at 72 a second up to untilSeconds. Only the mark
    // after the last reading is compared, so a row says nothing about the moment the mark changed.
    struct Case {
        const char* name;
        double (*value)(double t);
        double untilSeconds;
        bool settled;
    } cases[] = {
        {"steady for 2 s after the damping started", [](double) { return 300.0; }, 2.7, true},
        {"steady but not yet 2 s", [](double) { return 300.0; }, 1.9, false},
        {"small fast noise", [](double t) { return 300 + 40 * std::sin(t * 20); }, 3, true},
        {"ramp of 200 Pa a second", [](double t) { return 200 * t; }, 10, false},
        {"ramp of 120 Pa a second: 240 Pa in 2 s", [](double t) { return 120 * t; }, 10, false},
        {"drift of 75 Pa a second: 150 Pa in 2 s", [](double t) { return 75 * t; }, 10, false},
        {"drift of 50 Pa a second: 100 Pa in 2 s", [](double t) { return 50 * t; }, 10, true},
        {"ramp, then steady for 3 s", [](double t) { return 200 * std::min(t, 5.0); }, 8, true},
        {"ramp, then steady for 1.5 s", [](double t) { return 200 * std::min(t, 5.0); }, 6.5,
         false},
    };
    for (const auto& c : cases) {
        SettledMark mark(500, 2, 0.5);
        bool settled = false;
        // The small allowance keeps the last reading in the run when the summed steps of 1/72 land
        // just above the end.
        for (double t = 0; t <= c.untilSeconds + 1e-9; t += 1.0 / 72) {
            settled = mark.update(c.value(t), t);
        }
        EXPECT_EQ(settled, c.settled) << c.name;
    }
}

// Three readings last about 42 ms, far less than the settling time, so the mark has to react to
// the movement of the readings themselves. A tenth of the tolerance is 50 Pa here: 40 stays under
// it and the mark holds, while 200 and 300 put it out.
TEST(SettledMark, GoesOutAtOnceWhenTheReadingsMoveNotForASmallStep) {
    struct Case {
        const char* name;
        double step;
        bool settledAfter;
    } cases[] = {
        {"a step of 300 Pa", 300, false},
        {"a step of -200 Pa", -200, false},
        {"a step of 40 Pa, under a tenth of the tolerance", 40, true},
    };
    for (const auto& c : cases) {
        SettledMark mark(500, 2, 0.5);
        double t = 0;
        for (; t < 4; t += 1.0 / 72) {
            mark.update(0, t);
        }
        // Stops here if the mark never came on, since it could not then be seen to go out.
        ASSERT_TRUE(mark.settled()) << c.name;
        for (int i = 0; i < 3; ++i) {
            mark.update(c.step, t += 1.0 / 72);
        }
        EXPECT_EQ(mark.settled(), c.settledAfter) << c.name << ": within three readings";
        // Carries on at the new level until 12 s, about eight seconds of steady readings, which
        // gives the damping time to arrive and the settling time to pass.
        for (; t < 12; t += 1.0 / 72) {
            mark.update(c.step, t);
        }
        EXPECT_TRUE(mark.settled()) << c.name << ": steady again";
        mark.restart();
        EXPECT_FALSE(mark.update(c.step, t += 1.0 / 72)) << c.name << ": a restart begins anew";
    }
}

// Steady readings with white noise for 20 s at 72 a second: the noise of the fitted line's change
// over the settling time is the noise times sqrt(12 / readings in it), and a drift of half the
// tolerance must stand twice that out of it. Told once the noise has been averaged a while.
// Settling time 2 s: the mark's spell, which the chime sounds for once, bridges a drop-out shorter
// than that and ends as soon as the mark has been out for it.
TEST(SettledSpell, BridgesADropOutShorterThanTheSettlingTime) {
    struct Step {
        double time;
        bool settled;
        bool spell;
        const char* why;
    };
    // The spell's end is timed from the first update that finds the mark out, not from the last
    // one that found it on. The mark is last on at 2.1 and first seen out at 3, so the spell is
    // still on at 4.9 and ends at 5.
    const Step steps[] = {
        {0, false, false, "not yet settled"},
        {1, true, true, "the mark comes on"},
        {2, false, true, "a drop-out"},
        {2.1, true, true, "back: the same settling"},
        {3, false, true, "out again"},
        {4.9, false, true, "not yet the settling time"},
        {5, false, false, "out for the settling time"},
        {6, true, true, "a new settling"},
    };
    SettledSpell spell(2);
    for (const Step& step : steps) {
        EXPECT_EQ(spell.update(step.settled, step.time), step.spell) << step.why;
    }
    // The spell is on again since the step at 6, so on() has to turn false through the restart
    // alone, without another update.
    spell.restart();
    EXPECT_FALSE(spell.on()) << "a restart ends it";
}

// Worked through for 600 Pa of noise: 2 s hold 144 readings, so the drift noise is 600 * sqrt(12 /
// 144) = 173 Pa. Twice that is 346 Pa, above the 250 Pa that is half the tolerance, hence
// unsteady. Over 8 s there are 576 readings, which gives 87 Pa, and twice that stays below 250.
TEST(SettledMark, UnsteadyWhereTheNoiseHidesADriftOfHalfTheTolerance) {
    struct Case {
        double noise;
        double tolerance;
        double settleSeconds;
        bool unsteady;
    } cases[] = {
        {150, 500, 2, false},  // 2 x 25 Pa of drift noise: far below 250 Pa
        {335, 500, 2, false},  // 2 x 97 Pa
        {600, 500, 2, true},   // 2 x 173 Pa
        {1000, 500, 2, true},  // 2 x 289 Pa
        {600, 500, 8, false},  // 2 x 87 Pa: a longer settling time tells the drift again
        {1000, 2000, 2, false},
    };
    for (const auto& c : cases) {
        SettledMark mark(c.tolerance, c.settleSeconds, 0.5);
        // The same seed for each case, so the rows differ in the size of the noise and not in its
        // pattern. The standard fixes what mt19937 yields but not how normal_distribution uses it,
        // so values may differ between standard libraries and the cases need some distance from
        // the limit.
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, c.noise);
        int unsteady = 0;
        int settledWhileUnsteady = 0;
        int frames = 0;
        for (double t = 0; t <= 20; t += 1.0 / 72) {
            bool settled = mark.update(noise(random), t);
            // Earlier frames are left out, as the noise estimate has not been averaged long enough
            // to be judged.
            if (t > SettledMark::NoiseSeconds) {
                ++frames;
                unsteady += mark.unsteady();
                settledWhileUnsteady += settled && mark.unsteady();
            }
        }
        std::string name = "noise " + std::to_string(c.noise) + " Pa, tolerance " +
                           std::to_string(c.tolerance) + " Pa, " + std::to_string(c.settleSeconds) +
                           " s";
        // All counted frames or none: a flag that flickers near its limit fails as surely as a
        // wrong one.
        EXPECT_EQ(unsteady, c.unsteady ? frames : 0) << name;
        EXPECT_EQ(settledWhileUnsteady, 0) << name;
    }
}

// Unsteady and settled share one text field, so the model must not report both at once. The noise
// of 1000 Pa is well past what the default settings can see a drift through.
TEST(BalanceModel, UnsteadyShowsInPlaceOfTheSettledMark) {
    BalanceModel model({});
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1000);
    for (double t = 0; t < 10; t += 1.0 / 72) {
        model.addReading(t, static_cast<int32_t>(40000 + noise(random)), 40000, 850);
    }
    ASSERT_TRUE(model.frame().unsteady);
    EXPECT_FALSE(model.frame().settled);
    EXPECT_EQ(balanceTexts({model.frame()}, PressureUnit::kPa).settled, UnsteadyText);
    // The second member handed to balanceTexts marks the display as paused, which blanks this text
    // though the frame itself still says unsteady.
    EXPECT_EQ(balanceTexts({model.frame(), true}, PressureUnit::kPa).settled, "")
        << "nothing while paused";
    model.reset();
    EXPECT_FALSE(model.frame().unsteady) << "a reset judges the noise afresh";
}

// Index 0 is the oldest sample kept: after ten adds into four places, the times 6 to 9 remain.
// added() goes on counting past the capacity, so it can tell that something new came even when the
// size stands still. dropBefore(8) keeps the sample at exactly 8.
TEST(SampleHistory, RingKeepsTheNewestWithinItsCapacity) {
    SampleHistory history(4);
    for (int i = 0; i < 10; ++i) {
        history.add({static_cast<double>(i), 100.0 + i, 100, 800});
    }
    EXPECT_EQ(history.size(), 4u);
    EXPECT_EQ(history.capacity(), 4u);
    EXPECT_EQ(history.added(), 10u);
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history.at(i).time, 6.0 + static_cast<double>(i));
    }
    history.dropBefore(8);
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history.at(0).time, 8);
    EXPECT_EQ(history.at(1).difference(), 9);
}

TEST(SampleHistory, OneGapForASilence) {
    SampleHistory history(10);
    history.add({0, 1, 2, 3});
    history.addGap(1);
    // A gap right after a gap adds nothing, so a long silence reported again and again cannot push
    // real samples out of the ring. After the next sample a new gap counts again, which makes four
    // entries in the end.
    history.addGap(2);
    EXPECT_EQ(history.size(), 2u);
    EXPECT_TRUE(history.at(1).isGap());
    history.add({3, 1, 2, 3});
    history.addGap(4);
    EXPECT_EQ(history.size(), 4u);
}

// The sample at 0 has the most extreme values on purpose, so it would show if it leaked in. The
// one at 3 lies on the end of the window and counts. The largest difference is taken by size:
// 49000 - 50000 is -1000 and beats the 500 at time 1.
TEST(SampleHistory, ExtentLeavesOutGapsAndTimesOutside) {
    SampleHistory history(10);
    history.add({0, 90000, 10, 9000});
    history.add({1, 51000, 50500, 800});
    history.addGap(2);
    history.add({3, 49000, 50000, 1200});
    HistoryExtent extent = extentBetween(history, 0.5, 3);
    ASSERT_TRUE(extent.any);
    EXPECT_EQ(extent.lowestPressure, 49000);
    EXPECT_EQ(extent.highestPressure, 51000);
    EXPECT_EQ(extent.largestDifference, 1000);
    EXPECT_EQ(extent.highestRpm, 1200);
    // This window holds nothing but the gap. The other fields then have no meaning, which is why
    // any is there to be asked first.
    EXPECT_FALSE(extentBetween(history, 1.5, 2.5).any);
}

// 72 readings a second for the given seconds, from the given time on.
double feed(BalanceModel& model, double from, double seconds, int left, int right) {
    // The result is the time of the last reading, not the end of the stretch: one second from 0
    // returns 71/72. Callers add their pauses to it. If the stretch is too short for a reading,
    // the start time comes back.
    double t = from;
    for (int i = 0; i < static_cast<int>(seconds * 72); ++i) {
        // Computed from the index rather than summed up, so an hour of readings does not gather
        // rounding errors.
        t = from + i / 72.0;
        model.addReading(t, left, right, 850);
    }
    return t;
}

// An hour makes 259200 readings. The two checks pull against each other: the history may not
// outgrow its capacity, yet that capacity must still cover the longest span at 72 readings a
// second. Raising the span without the capacity would fail the second check.
TEST(BalanceModel, HistoryStaysBoundedOverAnHourAt72PerSecond) {
    BalanceModel model({});
    feed(model, 0, 3600, 52000, 51500);
    EXPECT_LE(model.history().size(), SampleHistory::DefaultCapacity);
    EXPECT_GE(model.history().at(model.history().size() - 1).time - model.history().at(0).time,
              SampleHistory::LongestSpanSeconds - 0.1)
        << "the longest span is kept at the line's rate";
}

TEST(BalanceModel, FrameOfASteadyStream) {
    BalanceSettings settings;
    // No damping, so the difference equals 500 exactly and there is no starting phase to wait for.
    settings.dampingSeconds = 0;
    BalanceModel model(settings);
    feed(model, 0, 3, 52000, 51500);
    const BalanceFrame& frame = model.frame();
    EXPECT_TRUE(frame.hasReading());
    EXPECT_EQ(frame.difference, 500);
    EXPECT_TRUE(frame.withinTolerance);
    EXPECT_TRUE(frame.settled);
    // 500 Pa would fit a smaller range, but the range does not go below twice the tolerance.
    EXPECT_EQ(frame.range, 1000);
    BalanceTexts texts = balanceTexts({frame}, PressureUnit::kPa);
    EXPECT_EQ(texts.difference, "0.50 kPa");
    EXPECT_EQ(texts.percent, "1.0 % průměru L a P");
    EXPECT_EQ(texts.state, WithinToleranceText);
    EXPECT_EQ(texts.settled, SettledText);
    EXPECT_EQ(texts.cause, "");
    EXPECT_EQ(texts.holdMaximum, "max 0.50 kPa");
    EXPECT_EQ(texts.rpm, "850 rpm");
}

TEST(BalanceModel, NoReadingBlanksTheTextsAndKeepsTheHold) {
    BalanceModel model({});
    double t = feed(model, 0, 1, 52000, 51000);
    // Puts a gap into the history and empties the live values, while the hold stays as it was for
    // the user to read.
    model.noReading(t + 1, NoReadingCause::NothingReceived);
    BalanceTexts texts = balanceTexts({model.frame()}, PressureUnit::Pa);
    EXPECT_EQ(texts.difference, NoBalanceText);
    EXPECT_EQ(texts.percent, NoBalanceText);
    EXPECT_EQ(texts.state, NoDataText);
    EXPECT_EQ(texts.cause, NothingReceivedText);
    EXPECT_EQ(texts.settled, "");
    EXPECT_EQ(texts.holdMaximum, "max 1000 Pa");
    EXPECT_TRUE(model.history().at(model.history().size() - 1).isGap());
    // Long enough for the damping's start to be over. Were the old state kept, the difference
    // would still be on its way down from 1000 instead of being exactly -200.
    feed(model, t + 2, DampedValue::MostStartSeconds + 0.05, 50000, 50200);
    EXPECT_EQ(model.frame().difference, -200) << "after a silence the damping starts afresh";
}

// Readings that come back after a gap longer than the settling time (2 s) begin a new session, as
// after R: the hold starts afresh, whether or not the view said meanwhile that none came.
TEST(BalanceModel, AGapLongerThanTheSettlingTimeStartsTheHoldAfresh) {
    // The blanked rows call noReading one second after the last reading, before the readings
    // return in either gap. Paired with the plain rows, they show that the length of the gap
    // decides about the hold, not that call.
    struct Case {
        const char* name;
        double gap;
        bool blanked;
        std::optional<double> heldMaximum;  // once the readings are back
    } cases[] = {
        {"a short gap keeps the hold", 1.5, false, 3000},
        {"a short gap with no data shown keeps it", 1.5, true, 3000},
        {"a long gap starts it afresh", 2.5, false, 200},
        {"a long gap with no data shown too", 2.5, true, 200},
    };
    for (const auto& c : cases) {
        BalanceSettings settings;
        settings.dampingSeconds = 0;
        BalanceModel model(settings);
        double t = feed(model, 0, 1, 53000, 50000);
        if (c.blanked) {
            model.noReading(t + 1, NoReadingCause::NothingReceived);
        }
        // A single reading is enough because the damping is off, so it goes live and into the hold
        // at once. It is also the lowest difference so far, which makes the minimum 200 in all the
        // rows and leaves the maximum to tell them apart.
        model.addReading(t + c.gap, 50200, 50000, 850);
        ASSERT_EQ(model.frame().reading, ReadingState::Live) << c.name;
        EXPECT_EQ(model.frame().holdMaximum, c.heldMaximum) << c.name;
        EXPECT_EQ(model.frame().holdMinimum, 200) << c.name;
    }
}

TEST(BalanceModel, ResetClearsTheHoldAndStartsTheDampingAfresh) {
    BalanceSettings settings;
    settings.dampingSeconds = 2;
    BalanceModel model(settings);
    double t = feed(model, 0, 10, 52000, 51000);
    // After 0.1 s with a time constant of 2 s the difference has moved by about 1600 * (1 -
    // e^-0.05) = 78 Pa, from 1000 to some 922.
    model.addReading(t += 0.1, 52000, 52600, 850);  // a screw turned: -600 Pa
    EXPECT_GT(model.frame().difference, 0) << "damped, still far from -600";
    model.reset();
    EXPECT_EQ(model.frame().holdMaximum, std::nullopt);
    EXPECT_EQ(model.frame().reading, ReadingState::Starting);
    feed(model, t + 0.1, DampedValue::MostStartSeconds + 0.05, 52000, 52600);
    EXPECT_EQ(model.frame().difference, -600);
    // Both ends at -600 prove that nothing of the slide down from 1000 got into the new hold.
    EXPECT_EQ(model.frame().holdMaximum, -600);
    EXPECT_EQ(model.frame().holdMinimum, -600);
}

// The start lasts one time constant, but half a second at most, and gives no value until it is
// over. With 0.3 s the fourth reading, at 0.3 s, completes it: (100 + 300 + 200 + 600) / 4 = 300.
// With 2 s the limit applies, and the sixth reading at 0.5 s does.
TEST(DampedValue, StartsFromTheMeanOfTheFirstReadings) {
    struct Case {
        const char* name;
        double timeConstant;
        std::vector<double> values;  // 10 a second
        std::vector<std::optional<double>> damped;
    } cases[] = {
        {"no value for the time constant, then the mean",
         0.3,
         {100, 300, 200, 600, 600},
         // the mean of the first four; a tenth of a second later a third of a time constant
         // toward 600: 300 + 300 * (1 - e^(-1/3))
         {std::nullopt, std::nullopt, std::nullopt, 300, 385.0406068278632}},
        {"at most half a second",
         2,
         {100, 300, 200, 600, 0, 200, 500},
         // the mean of the first six (1400 / 6), then 0.05 of a time constant toward 500
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 233.3333333333333,
          246.33882013314295}},
        {"undamped passes every value at once", 0, {100, 300}, {100, 300}},
    };
    for (const auto& c : cases) {
        DampedValue value(c.timeConstant);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            std::optional<double> damped = value.update(c.values[i], 0.1 * static_cast<double>(i));
            // An assertion, because the next lines read both optionals and must not do so when one
            // of them is empty.
            ASSERT_EQ(damped.has_value(), c.damped[i].has_value()) << c.name << " " << i;
            if (damped) {
                EXPECT_NEAR(*damped, *c.damped[i], 1e-9) << c.name << " " << i;
            }
        }
        value.restart();
        // After a restart, a damped value holds back its first reading again, while an undamped
        // one has no start to wait for.
        EXPECT_EQ(value.update(1000, 5).has_value(), c.timeConstant == 0) << c.name;
    }
}

// Intake noise: the difference as the line carries it, 72 readings a second, each with its own
// normally distributed error.
class NoisyStream {
public:
    NoisyStream(double difference, double noise, unsigned seed)
        : difference_(difference), noise_(0, noise), random_(seed) {}
    // Time and random state carry on from one call to the next, so a restart between two calls
    // meets fresh noise on an unbroken clock. The callback runs after the model has taken the
    // reading.
    void feed(BalanceModel& model, double seconds, const std::function<void()>& each = {}) {
        for (double end = t_ + seconds; t_ < end; t_ += 1.0 / 72) {
            int32_t error = static_cast<int32_t>(std::lround(noise_(random_)));
            // The error goes on the left side alone, so the noise of the difference is exactly the
            // one asked for, not the sum of two.
            model.addReading(t_, 40000 + static_cast<int32_t>(difference_) + error, 40000, 850);
            // An empty std::function throws when it is called, and the callback is left out by
            // default.
            if (each) {
                each();
            }
        }
    }
    // Within the callback this is the time of the reading just added. After feed has returned, it
    // is already that of the next one.
    double time() const { return t_; }

private:
    double difference_;
    std::normal_distribution<double> noise_;
    std::mt19937 random_;
    double t_ = 0;
};

// After a reset, an opening or a gap the damped difference starts from the mean of the first
// readings: no single noisy reading gets into the digits, the tolerance state or the hold (which
// keeps through a gap what it held before, and takes nothing while the damping starts).
TEST(BalanceModel, NoSingleNoisyReadingStartsTheDamping) {
    struct Case {
        const char* name;
        double difference;
        double noise;
        // How this case makes the damping start again. The time is passed for noReading, which
        // needs to know when the silence was noticed; the other ways ignore it.
        void (*restart)(BalanceModel& model, double time);
    } cases[] = {
        {"3.0 kPa with strong intake noise, reset", 3000, 335,
         [](BalanceModel& model, double) { model.reset(); }},
        {"0.4 kPa in tolerance, reset", 400, 335,
         [](BalanceModel& model, double) { model.reset(); }},
        {"0.4 kPa in tolerance, opening", 400, 335,
         [](BalanceModel& model, double) { model = BalanceModel({}); }},
        {"3.0 kPa, readings back after a gap", 3000, 335,
         [](BalanceModel& model, double time) {
             model.noReading(time, NoReadingCause::NothingReceived);
         }},
        {"1.0 kPa with mild noise, reset", 1000, 150,
         [](BalanceModel& model, double) { model.reset(); }},
    };
    for (const auto& c : cases) {
        BalanceModel model({});
        NoisyStream line(c.difference, c.noise, 23);
        line.feed(model, 3);
        double worstAfterStart = 0;  // 0.6 s after the restart, of all restarts
        double worstEver = 0;
        double worstHold = 0;
        int framesOut = 0;
        int frames = 0;
        // Forty restarts of two seconds, each on another stretch of the same noise, so that an
        // unlucky start has a fair chance to turn up.
        for (int restart = 0; restart < 40; ++restart) {
            c.restart(model, line.time());
            double restartedAt = line.time();
            // Read after the restart, so it is empty after a reset or a new model but still holds
            // the earlier maximum after a gap. The callback can then expect the same of both: no
            // change while the damping starts.
            std::optional<double> heldBefore = model.frame().holdMaximum;
            bool checked = false;
            line.feed(model, 2, [&] {
                const BalanceFrame& frame = model.frame();
                bool started = line.time() - restartedAt >= 0.5;
                // No value may be shown in this phase, and the return keeps its frames out of the
                // counts below.
                if (!started) {
                    EXPECT_NE(frame.reading, ReadingState::Live) << c.name;
                    EXPECT_EQ(frame.holdMaximum, heldBefore) << c.name << ": the hold waits";
                    return;
                }
                double off = std::abs(frame.difference - c.difference);
                worstEver = std::max(worstEver, off);
                // Takes the first frame from 0.6 s on, once per restart. This is the moment when a
                // single noisy reading used as the start would still stand out.
                if (!checked && line.time() - restartedAt >= 0.6) {
                    worstAfterStart = std::max(worstAfterStart, off);
                    checked = true;
                }
                framesOut += !frame.withinTolerance;
                frames += 1;
            });
            // How far the two ends of the hold lie beyond the true difference. Both must have a
            // value to be read, which they do because two seconds outlast the start.
            worstHold = std::max({worstHold, *model.frame().holdMaximum - c.difference,
                                  c.difference - *model.frame().holdMinimum});
        }
        EXPECT_LT(worstAfterStart, 200) << c.name;
        EXPECT_LT(worstEver, 250) << c.name;
        EXPECT_LT(worstHold, 250) << c.name;
        // A noisy start judged out of the band holds till the next judgement, half a second.
        if (c.difference < 500) {
            // About 108 frames of each restart count, some 4300 in all, so roughly 170 may be out.
            // One wrong first judgement held for half a second costs 36 frames, which leaves room
            // for fewer than five of them.
            EXPECT_LT(framesOut, frames / 25) << c.name << ": in tolerance all but rarely";
        }
    }
}

TEST(BalanceModel, ToleranceSettingMovesBandRangeAndSettling) {
    BalanceSettings settings;
    settings.dampingSeconds = 0;
    settings.tolerancePascals = 100;
    BalanceModel model(settings);
    feed(model, 0, 1, 50300, 50000);
    EXPECT_FALSE(model.frame().withinTolerance);
    EXPECT_EQ(model.frame().range, 500) << "300 Pa fills 60 % of 500";
    settings.tolerancePascals = 400;
    model.setSettings(settings);
    // The new setting moves the range at once, without waiting for a reading. 800 is no member of
    // the 1, 2, 5 series: the lower limit is used as it is.
    EXPECT_EQ(model.frame().range, 800) << "never below twice the tolerance";
    // The tolerance state, unlike the range, is looked at after the next reading. It comes a
    // second later, past the half second between judgements.
    model.addReading(2, 50300, 50000, 850);
    EXPECT_TRUE(model.frame().withinTolerance);
}

// A policy of what to draw at each tick, fed ticks as a frame timer gives them.
TEST(DrawPolicy, BarWithEachNewReadingTextsAndGraphAtTheirPaceTextsAtOnceOnAStateChange) {
    struct Tick {
        // One tick of the frame timer. The number of readings is the running total, so the policy
        // sees new ones by comparing it with the total it last drew.
        double time;
        uint64_t readings;
        ShownLook look;
        DrawPlan plan;  // bar, texts, graph
        const char* why;
    };
    const ShownLook within{ShownState::Within};
    const ShownLook out{ShownState::Out};
    const ShownLook settled{ShownState::Out, true};
    // A changed look redraws the bar along with the texts even without a new reading, as at 0.60,
    // where the total is still 11. The graph keeps its own pace: the early texts at 0.50 and 0.60
    // do not bring it forward, and it comes at 0.83.
    const Tick ticks[] = {
        {0.00, 0, within, {true, true, true}, "the first tick draws everything"},
        {0.04, 1, within, {true, false, false}, "a new reading: the bar"},
        {0.08, 1, within, {false, false, false}, "nothing new: nothing"},
        {0.30, 5, within, {true, false, false}, "texts and graph not due yet"},
        {0.41, 9, within, {true, true, true}, "due: all with the readings since"},
        {0.45, 9, within, {false, false, false}, "nothing new"},
        {0.50, 10, out, {true, true, false}, "the state changed: the texts at once, with the bar"},
        {0.54, 11, out, {true, false, false}, "the texts have shown that state"},
        {0.60, 11, settled, {true, true, false}, "the settled mark alone: the texts at once"},
        {0.83, 12, settled, {true, true, true}, "due again"},
        {1.20, 12, settled, {false, false, false}, "quiet"},
        {1.83,
         12,
         settled,
         {true, true, true},
         "a second without anything new: the graph moves on"},
    };
    DrawPolicy policy;
    for (const Tick& tick : ticks) {
        EXPECT_EQ(policy.plan(tick.time, tick.readings, tick.look), tick.plan) << tick.why;
    }
    // Only 0.02 s after a full drawing and with nothing new, the plan would otherwise be empty, so
    // the request alone causes the drawing.
    policy.drawAll();
    EXPECT_EQ(policy.plan(1.85, 12, settled), (DrawPlan{true, true, true}))
        << "asked for everything";
    // The frame time runs from the last planned tick: half an interval after 1.85 is too early, a
    // whole one is due.
    EXPECT_FALSE(policy.frameDue(1.85 + 0.5 / DrawPolicy::FramesPerSecond));
    EXPECT_TRUE(policy.frameDue(1.85 + 1.0 / DrawPolicy::FramesPerSecond));
}

TEST(BalanceSettings, ValuesOutsideTheirRangesAreBroughtIn) {
    BalanceSettings wild;
    wild.dampingSeconds = 9;
    wild.spanSeconds = 45;
    wild.tolerancePascals = -5;
    // Comparisons with NaN are false, so plain clamping would let it through. It falls back to the
    // default, whereas numbers that are too large or too small go to the nearest limit, as 9 and
    // -5 do here.
    wild.settleSeconds = std::nan("");
    BalanceSettings valid = validBalanceSettings(wild);
    EXPECT_EQ(valid.dampingSeconds, MostDampingSeconds);
    EXPECT_EQ(valid.spanSeconds, 30);
    EXPECT_EQ(valid.tolerancePascals, LeastTolerancePascals);
    EXPECT_EQ(valid.settleSeconds, BalanceSettings{}.settleSeconds);
}

}  // namespace
