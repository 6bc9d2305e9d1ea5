/*
 * Checks the arithmetic and the wording of a balancing job, with no file involved. A job holds a
 * list of captures, and the step of a capture is an index into the pairs of cylinders that
 * jobSteps gives for the count and the method. Results per cylinder, the before and after of a
 * step and the lines of text are worked out from that list. Among captures of the same step their
 * order matters; between steps it does not. The Czech texts are compared to the letter, spaces
 * included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "balance/model/job.h"
#include "balance/model/job_text.h"

namespace {

// The pressures and marks keep their defaults, since the cases built on this turn on the step and
// the difference.
Capture captureAt(int step, double difference) {
    Capture capture;
    capture.step = step;
    capture.time = "2027-01-04 10:15:30";
    capture.difference = difference;
    return capture;
}

Job jobOf(int cylinders, CylinderMethod method, std::vector<Capture> captures) {
    Job job;
    job.settings.cylinders = cylinders;
    job.settings.method = method;
    // The expected verdicts hang on this limit: 500 itself is within, while 600 and -700 are not.
    job.settings.tolerancePascals = 500;
    job.captures = std::move(captures);
    return job;
}

// The order counts as much as the pairs, because captures name a step by its index: with four
// cylinders in pairs, step 1 is 3-4 and step 2 is 2-3. Another order would give a different
// meaning to captures already stored.
TEST(JobSteps, ForEachCountOfCylindersAndMethod) {
    using M = CylinderMethod;
    struct Case {
        const char* name;
        int cylinders;
        CylinderMethod method;
        // In a step the cylinder on the left hose comes first, then the one on the right.
        std::vector<JobStep> steps;
    } cases[] = {
        {"two in pairs: one step", 2, M::Pairs, {{1, 2}}},
        {"two against the reference: the same step", 2, M::Reference, {{1, 2}}},
        {"three in pairs", 3, M::Pairs, {{1, 2}, {2, 3}}},
        {"three against the reference", 3, M::Reference, {{1, 2}, {1, 3}}},
        {"four in pairs: the screw between the pairs last", 4, M::Pairs, {{1, 2}, {3, 4}, {2, 3}}},
        {"four against the reference", 4, M::Reference, {{1, 2}, {1, 3}, {1, 4}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jobSteps(c.cylinders, c.method), c.steps) << c.name;
    }
}

// Differences are added along the chain as they stand. With 200 for 1-2, -100 for 3-4 and 400 for
// 2-3, cylinder 3 is at 200 + 400 = 600 and cylinder 4 at 600 - 100 = 500. Cylinder 4 hangs on 3,
// which only the last step reaches, so a single pass through the steps in order would leave 4
// without a result.
TEST(CylinderResults, ChainedFromTheStepsLastCapturesAgainstCylinderOne) {
    using M = CylinderMethod;
    const std::optional<double> none;
    struct Case {
        const char* name;
        Job job;
        // One value per cylinder, beginning with cylinder 1 at 0, and empty where no chain of
        // captures leads to it.
        std::vector<std::optional<double>> against;
        // A cylinder without a result counts as not within the tolerance.
        std::vector<bool> within;
    } cases[] = {
        {"two cylinders", jobOf(2, M::Pairs, {captureAt(0, 300)}), {0.0, 300.0}, {true, true}},
        {"two cylinders, no capture", jobOf(2, M::Pairs, {}), {0.0, none}, {true, false}},
        {"the last capture of a step counts",
         jobOf(2, M::Pairs, {captureAt(0, 900), captureAt(0, -120)}),
         {0.0, -120.0},
         {true, true}},
        {"three in pairs: 1-3 is 1-2 plus 2-3",
         jobOf(3, M::Pairs, {captureAt(0, -300), captureAt(1, 100)}),
         {0.0, -300.0, -200.0},
         {true, true, true}},
        {"four in pairs: 3 through 2, and 4 through 3",
         jobOf(4, M::Pairs, {captureAt(0, 200), captureAt(1, -100), captureAt(2, 400)}),
         {0.0, 200.0, 600.0, 500.0},
         {true, true, false, true}},
        {"four in pairs, the step between the pairs missing",
         jobOf(4, M::Pairs, {captureAt(0, 200), captureAt(1, -100)}),
         {0.0, 200.0, none, none},
         {true, true, false, false}},
        {"four in pairs, only the second pair: nothing reaches it",
         jobOf(4, M::Pairs, {captureAt(1, -100)}),
         {0.0, none, none, none},
         {true, false, false, false}},
        {"four in pairs, the captures in any order",
         jobOf(4, M::Pairs, {captureAt(2, 400), captureAt(1, -100), captureAt(0, 200)}),
         {0.0, 200.0, 600.0, 500.0},
         {true, true, false, true}},
        {"four against the reference, one step missing",
         jobOf(4, M::Reference, {captureAt(0, 100), captureAt(1, -700)}),
         {0.0, 100.0, -700.0, none},
         {true, true, false, false}},
        {"a capture of a step the job has not is left out",
         jobOf(2, M::Pairs, {captureAt(0, 50), captureAt(3, 9999)}),
         {0.0, 50.0},
         {true, true}},
    };
    for (const auto& c : cases) {
        const std::vector<CylinderResult> results = cylinderResults(c.job);
        // The loop indexes the expected lists by the number of results, so a wrong count has to
        // end the test here.
        ASSERT_EQ(results.size(), c.against.size()) << c.name;
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].cylinder, static_cast<int>(i) + 1) << c.name;
            // Exact comparison will do, as sums of such small whole numbers are not rounded in a
            // double.
            EXPECT_EQ(results[i].againstReference, c.against[i])
                << c.name << ", cylinder " << i + 1;
            EXPECT_EQ(results[i].withinTolerance, c.within[i]) << c.name << ", cylinder " << i + 1;
        }
    }
}

// Captures of other steps may lie in between. Step 0 has 10, 30 and 40 at indexes 0, 2 and 3, so
// its first is 10 and its last 40, while 30 is neither.
TEST(StepCaptures, FirstIsBeforeAndLastIsAfter) {
    const Job job = jobOf(4, CylinderMethod::Pairs,
                          {captureAt(0, 10), captureAt(1, 20), captureAt(0, 30), captureAt(0, 40)});
    struct Case {
        const char* name;
        int step;
        std::optional<double> first;
        std::optional<double> last;
    } cases[] = {
        {"three captures", 0, 10, 40},
        {"one capture is both", 1, 20, 20},
        {"none", 2, std::nullopt, std::nullopt},
    };
    auto differenceOf = [](const std::optional<Capture>& capture) {
        // A missing capture becomes a missing difference, so one comparison covers both. The value
        // is wrapped in an optional because a plain double and nullopt have no common type for the
        // conditional.
        return capture ? std::optional(capture->difference) : std::nullopt;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(differenceOf(firstCapture(job, c.step)), c.first) << c.name;
        EXPECT_EQ(differenceOf(lastCapture(job, c.step)), c.last) << c.name;
    }
}

// A limit that is not set gives no warning, and a value exactly on a limit meets it.
TEST(JobConditions, CheckedAndWarnedOfInOneLine) {
    const JobConditions none;
    const JobConditions band{950, 1050, std::nullopt};
    const JobConditions from{950, std::nullopt, std::nullopt};
    const JobConditions to{std::nullopt, 1050, std::nullopt};
    const JobConditions warm{std::nullopt, std::nullopt, 70};
    const JobConditions all{950, 1050, 70.5};
    struct Case {
        const char* name;
        JobConditions conditions;
        double rpm;
        double temperature;
        bool below, above, cold;
        // The speed is rounded away from the band, 949.6 down to 949 and 1050.2 up to 1051.
        // Rounded to the nearest they would read 950 and 1050, which lie inside the band that the
        // warning says they have left.
        const char* warning;
    } cases[] = {
        {"no conditions", none, 5000, -20, false, false, false, ""},
        {"above the idle band", band, 1180, 20, false, true, false,
         "otáčky 1180 rpm nad volnoběhem 950-1050"},
        {"below the idle band", band, 880, 20, true, false, false,
         "otáčky 880 rpm pod volnoběhem 950-1050"},
        {"just below shows below the band's end", band, 949.6, 20, true, false, false,
         "otáčky 949 rpm pod volnoběhem 950-1050"},
        {"just above shows above it", band, 1050.2, 20, false, true, false,
         "otáčky 1051 rpm nad volnoběhem 950-1050"},
        {"on the band's ends is within", band, 1050, 20, false, false, false, ""},
        {"only the band's start", from, 900, 20, true, false, false,
         "otáčky 900 rpm pod volnoběhem od 950"},
        {"only the band's end", to, 1300, 20, false, true, false,
         "otáčky 1300 rpm nad volnoběhem do 1050"},
        {"too cold", warm, 800, 45, false, false, true, "teplota 45 °C pod 70 °C"},
        {"just warm enough", warm, 800, 70, false, false, false, ""},
        {"both, side by side; a limit with its decimal", all, 1180, 70, false, true, true,
         "otáčky 1180 rpm nad volnoběhem 950-1050   teplota 70 °C pod 70.5 °C"},
    };
    for (const auto& c : cases) {
        const ConditionCheck check = checkConditions(c.conditions, c.rpm, c.temperature);
        EXPECT_EQ(check.rpmBelow, c.below) << c.name;
        EXPECT_EQ(check.rpmAbove, c.above) << c.name;
        EXPECT_EQ(check.tooCold, c.cold) << c.name;
        EXPECT_EQ(check.met(), !c.below && !c.above && !c.cold) << c.name;
        // An empty text means that the conditions are met; two warnings are set apart by three
        // spaces.
        EXPECT_EQ(conditionsWarning(c.conditions, c.rpm, c.temperature), c.warning) << c.name;
    }
}

// The brackets put around the words show where a text came from: one taken from the built-in words
// would lack them. They also show that a warning is one whole pattern, limits included, and that
// the three spaces between two warnings are not part of the words.
TEST(JobConditions, WarningInTheWordsGiven) {
    ConditionWords words;
    for (std::string* text : eachText(words)) {
        *text = "<" + *text + ">";
    }
    EXPECT_EQ(conditionsWarning({950, 1050, 70}, 1180, 45, words),
              "<otáčky 1180 rpm nad volnoběhem 950-1050>   <teplota 45 °C pod 70 °C>");
}

TEST(CaptureOf, TakesTheFrameAndMarksWhatItIsNot) {
    BalanceFrame live;
    live.reading = ReadingState::Live;
    live.left = 30000;
    live.right = 29500;
    live.difference = 520;  // the bar's, live; the digits show the difference judged
    live.shownDifference = 500;
    live.percent = 1.7;
    live.rpm = 1180;
    live.settled = true;
    live.withinTolerance = true;
    BalanceFrame starting = live;
    // The marks stay true in this copy, so only the state of the reading can clear them in the
    // capture.
    starting.reading = ReadingState::Starting;
    const JobConditions band{950, 1050, 70};
    struct Case {
        const char* name;
        BalanceFrame frame;
        // 1180 rpm is past a band of 950-1050. With the band widened to 1200 the speed passes, and
        // 60 °C under the limit of 70 is what fails.
        JobConditions conditions;
        double temperature;
        // The conditions are judged from speed and temperature even without a live reading, unlike
        // the other two marks.
        bool settled, within, withinConditions;
    } cases[] = {
        {"a live frame as it is", live, {}, 20, true, true, true},
        {"outside the conditions", live, band, 80, true, true, false},
        {"too cold", live, {950, 1200, 70}, 60, true, true, false},
        {"no live reading: neither settled nor within", starting, {}, 20, false, false, true},
    };
    for (const auto& c : cases) {
        const Capture capture =
            captureOf(c.frame, {2, "2027-01-04 10:15:30", c.temperature, 1234}, c.conditions);
        EXPECT_EQ(capture.step, 2) << c.name;
        EXPECT_EQ(capture.time, "2027-01-04 10:15:30") << c.name;
        EXPECT_EQ(capture.left, 30000) << c.name;
        EXPECT_EQ(capture.right, 29500) << c.name;
        // 520 here would mean that the bar's value had been stored, and the capture would disagree
        // with the digits.
        EXPECT_EQ(capture.difference, 500) << c.name << ": as the digits show it";
        EXPECT_EQ(capture.percent, 1.7) << c.name;
        EXPECT_EQ(capture.rpm, 1180) << c.name;
        EXPECT_EQ(capture.temperature, c.temperature) << c.name;
        EXPECT_EQ(capture.recordTime, 1234u) << c.name;
        EXPECT_EQ(capture.settled, c.settled) << c.name;
        EXPECT_EQ(capture.withinTolerance, c.within) << c.name;
        EXPECT_EQ(capture.withinConditions, c.withinConditions) << c.name;
    }
}

}  // namespace

// Places 0 to steps - 1 are the steps, and the place equal to steps is the results. With three
// steps, going on from 3 stays at 3 and going back from 0 stays at 0. The results have no step of
// their own, so place 3 gives the last one, 2.
TEST(JobWalk, StepsThenResultsTheEndsHold) {
    const struct {
        int place;
        int steps;
        int next;
        int previous;
        int step;
    } cases[] = {
        {0, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {0, 3, 1, 0, 0}, {2, 3, 3, 1, 2}, {3, 3, 3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.place) + " of " + std::to_string(c.steps));
        EXPECT_EQ(nextPlace(c.place, c.steps), c.next);
        EXPECT_EQ(previousPlace(c.place), c.previous);
        EXPECT_EQ(stepOfPlace(c.place, c.steps), c.step);
    }
}

TEST(JobTexts, HosesRolesAndTheCapturesLine) {
    EXPECT_EQ(hosesText({3, 4}), "L = válec 3   P = válec 4");
    Capture marked = captureAt(1, -650);
    marked.percent = -1.3;
    marked.rpm = 1180.4;
    marked.temperature = 45.25;
    marked.withinConditions = false;
    marked.recordTime = 12345;
    Capture settled = captureAt(0, 120);
    settled.settled = true;
    settled.withinTolerance = true;
    // Step 0 has its captures at indexes 0, 2 and 4, and step 1 at 1 and 3. The first of a step is
    // the one before, the last the one after, and index 2, lying between, has no role.
    Job job = jobOf(4, CylinderMethod::Pairs,
                    {captureAt(0, 900), marked, settled, captureAt(1, 100), captureAt(0, 50)});
    const char* roles[] = {"před", "před", "", "po", "po"};
    for (std::size_t i = 0; i < job.captures.size(); ++i) {
        EXPECT_EQ(captureRole(job, i), roles[i]) << i;
    }
    // 45.25 is exact in binary, and the half goes up to 45.3; rounding half to even would give
    // 45.2. The marks are named where they fail, and the record time comes last.
    EXPECT_EQ(captureLine(job, 1, PressureUnit::kPa),
              "10:15:30  3-4  před  L - P -0.65 kPa  -1.3 %  1180 rpm  45.3 °C  mimo toleranci  "
              "neustáleno  mimo podmínky  záznam 12345 ms");
    // What holds is mostly left unsaid: being settled and within the conditions adds no words,
    // while the tolerance is told either way. A missing role leaves no gap, and a missing
    // percentage shows as a dash.
    EXPECT_EQ(captureLine(job, 2, PressureUnit::Pa),
              "10:15:30  1-2  L - P 120 Pa  -   0 rpm  0.0 °C  v toleranci");
}

// Cylinder 3 comes to 200 - 900 = -700 Pa, past the 500 allowed. Cylinder 4 needs step 1, the pair
// 3-4, which has no capture, so its line says so instead of giving a number.
TEST(JobTexts, EachCylindersResultInTheUnit) {
    Job job = jobOf(4, CylinderMethod::Pairs, {captureAt(0, 200), captureAt(2, -900)});
    EXPECT_EQ(
        resultLines(job, PressureUnit::kPa),
        (std::vector<std::string>{"válec 1: referenční", "válec 2: 0.20 kPa  v toleranci",
                                  "válec 3: -0.70 kPa  mimo toleranci", "válec 4: chybí odečet"}));
}

// Colons cannot stand in a file name on Windows, so the time goes in without them. It is exact
// only to the second, and the number at the end sets apart names made from the same time.
TEST(JobTexts, TheFilesNameFromTheFirstCapturesTime) {
    EXPECT_EQ(jobFileName("2027-01-04 10:15:30"), "zakazka-2027-01-04-101530.json");
    EXPECT_EQ(jobFileName("2027-01-04 10:15:30", 2), "zakazka-2027-01-04-101530-2.json");
}
