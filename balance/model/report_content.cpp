/*
 * Turns a balancing job into the texts, tables and graph points of its report. reportContent works
 * out the job's steps once and hands the same list to both step-ordered tables and the graph, so
 * that a step index means the same pair of cylinders in each. The helpers keep no state between
 * calls; pressures stay in pascals until they are written in the job's unit. Absent captures and
 * results become filler cells, so that rows keep the width of their header. The words are used as
 * they stand, so any translation through eachText has to come first.
 */
#include "balance/model/report_content.h"

#include <algorithm>
#include <optional>

#include "common/text_pattern.h"

namespace {

constexpr std::size_t DateLength = 10;  // "2027-01-04" of "2027-01-04 10:15:30"

std::string wholeText(double value) {
    return fixedText(value, 0);
}

// Joins with ", " between the parts; no parts give an empty text, which captureRow relies on to
// tell that a capture has nothing to note.
std::string listed(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : ", ") + part;
    }
    return joined;
}

// Only an empty text counts as not given; one of blanks alone is printed as it is.
std::string givenOr(const std::string& text, const ReportWords& words) {
    return text.empty() ? words.notGiven : text;
}

// The job's date: of its first capture, or of the report when it has none.
std::string jobDate(const Job& job, const ReportDetails& details) {
    const std::string& time = job.captures.empty() ? details.madeAt : job.captures.front().time;
    // A time shorter than the date is taken whole, since substr cuts only what is there.
    return time.substr(0, DateLength);
}

std::string settingsText(const JobSettings& settings, const ReportWords& words) {
    // The values are matched to the pattern by their place, so their order here must change
    // together with the pattern's. With two cylinders there is a single pair whichever method is
    // set, so the report then says "in pairs" for both methods.
    return fillIn(words.settings,
                  {pressureText(settings.tolerancePascals, settings.unit),
                   std::string(unitName(settings.unit)), fixedText(settings.dampingSeconds, 1),
                   std::to_string(settings.cylinders),
                   settings.method == CylinderMethod::Pairs || settings.cylinders <= 2
                       ? words.inPairs
                       : words.againstReference});
}

std::string conditionsText(const JobConditions& conditions, const ReportWords& words) {
    std::vector<std::string> parts;
    // Either end of the idle band may be unset, and each case has its own pattern, so that an open
    // end is never printed as a number. Both ends must be tested first, or a full band would be
    // reported by its lower end alone.
    if (conditions.idleFromRpm && conditions.idleToRpm) {
        parts.push_back(fillIn(words.idleBand, {wholeText(*conditions.idleFromRpm),
                                                wholeText(*conditions.idleToRpm)}));
    } else if (conditions.idleFromRpm) {
        parts.push_back(fillIn(words.idleFrom, {wholeText(*conditions.idleFromRpm)}));
    } else if (conditions.idleToRpm) {
        parts.push_back(fillIn(words.idleTo, {wholeText(*conditions.idleToRpm)}));
    }
    if (conditions.leastTemperature) {
        parts.push_back(fillIn(words.warm, {wholeText(*conditions.leastTemperature)}));
    }
    // A job with neither an idle band nor a least temperature gets noConditions in place of an
    // empty list.
    return fillIn(words.conditions, {parts.empty() ? words.noConditions : listed(parts)});
}

std::string stepName(const JobStep& step) {
    return std::to_string(step.left) + "-" + std::to_string(step.right);
}

// A capture's difference and whether it is within the tolerance, as two cells.
ReportRow differenceCells(const std::optional<Capture>& capture, const JobSettings& settings,
                          const ReportWords& words) {
    // Two fillers, not one, because the callers append these cells to a row with two columns for
    // each capture.
    if (!capture) {
        return {{words.noValue}, {words.noValue}};
    }
    const std::string tolerance = pressureText(settings.tolerancePascals, settings.unit);
    // The verdict comes from the capture itself and is not worked out again from the difference.
    // Both cells carry the same flag, set when the capture is out of tolerance.
    return {{pressureText(capture->difference, settings.unit), !capture->withinTolerance},
            {fillIn(capture->withinTolerance ? words.within : words.out, {tolerance}),
             !capture->withinTolerance}};
}

ReportTable stepsTable(const Job& job, const std::vector<JobStep>& steps,
                       const ReportWords& words) {
    // The empty headers stand over the second cell of "before" and of "after": each takes two
    // columns, the difference and the verdict.
    ReportTable table{
        words.steps, {{words.step}, {words.hoses}, {words.before}, {}, {words.after}, {}}, {}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int index = static_cast<int>(i);
        // Steps count from 0 in the job and from 1 in the report, so index 0 is printed as 1.
        ReportRow row{{std::to_string(index + 1)},
                      {fillIn(words.hosesOn,
                              {std::to_string(steps[i].left), std::to_string(steps[i].right)})}};
        // Each of the two adds two cells even when there is no capture, so a row has 2 + 2 * 2 = 6
        // cells, as many as the header.
        for (const auto& capture : {firstCapture(job, index), lastCapture(job, index)}) {
            ReportRow cells = differenceCells(capture, job.settings, words);
            row.insert(row.end(), cells.begin(), cells.end());
        }
        table.rows.push_back(row);
    }
    return table;
}

ReportTable resultsTable(const Job& job, const ReportWords& words) {
    ReportTable table{
        words.results, {{words.cylinder}, {words.referenceMinusCylinder}, {words.state}}, {}};
    const std::string tolerance = pressureText(job.settings.tolerancePascals, job.settings.unit);
    for (const CylinderResult& result : cylinderResults(job)) {
        ReportRow row{{fillIn(words.cylinderNumber, {std::to_string(result.cylinder)})}};
        // Cylinder 1 is what the others are measured against, so it has no difference and its
        // state cell stays empty. It must be tested before the missing value, or it could be
        // reported as missing.
        if (result.cylinder == 1) {
            row.push_back({words.reference});
            row.push_back({});
        } else if (!result.againstReference) {
            // Without a value the state cell is flagged, so that a gap stands out like a result
            // out of tolerance. This branch also guards the dereference in the next one.
            row.push_back({words.noValue});
            row.push_back({words.missing, true});
        } else {
            const bool out = !result.withinTolerance;
            row.push_back({pressureText(*result.againstReference, job.settings.unit), out});
            row.push_back({fillIn(out ? words.out : words.within, {tolerance}), out});
        }
        table.rows.push_back(row);
    }
    return table;
}

// What is wrong with the capture, in words: its conditions and whether it was settled.
std::string captureNote(const Capture& capture, const ConditionCheck& check,
                        const ReportWords& words) {
    std::vector<std::string> notes;
    if (check.rpmBelow) {
        notes.push_back(words.rpmBelow);
    }
    if (check.rpmAbove) {
        notes.push_back(words.rpmAbove);
    }
    if (check.tooCold) {
        notes.push_back(words.tooCold);
    }
    if (!capture.settled) {
        notes.push_back(words.notSettled);
    }
    return listed(notes);
}

// The cells follow the nine headers of capturesTable in order; a column added there needs its cell
// here. The conditions are checked anew against the job's settings, while the tolerance verdict is
// the one kept in the capture. A cell is flagged for its own fault only: a cold engine flags the
// temperature and the note, not the speed.
ReportRow captureRow(const Capture& capture, const std::string& stepText, const std::string& when,
                     const Job& job, const ReportWords& words) {
    const PressureUnit unit = job.settings.unit;
    const ConditionCheck check =
        checkConditions(job.settings.conditions, capture.rpm, capture.temperature);
    const std::string note = captureNote(capture, check, words);
    return {{stepText},
            {when},
            {capture.time},
            {pressureText(capture.left, unit)},
            {pressureText(capture.right, unit)},
            {pressureText(capture.difference, unit), !capture.withinTolerance},
            {wholeText(capture.rpm) + " rpm", check.rpmBelow || check.rpmAbove},
            {wholeText(capture.temperature) + " °C", check.tooCold},
            {note, !note.empty()}};
}

ReportTable capturesTable(const Job& job, const std::vector<JobStep>& steps,
                          const ReportWords& words) {
    // The second header is empty because its column holds only the words "before" and "after".
    ReportTable table{words.captures,
                      {{words.step},
                       {},
                       {words.time},
                       {words.left},
                       {words.right},
                       {words.difference},
                       {words.rpm},
                       {words.temperature},
                       {words.note}},
                      {}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::optional<Capture> first = firstCapture(job, index);
        const std::optional<Capture> last = lastCapture(job, index);
        if (first) {
            table.rows.push_back(captureRow(*first, stepName(steps[i]), words.before, job, words));
        }
        // A step whose last capture equals its first gets one row, marked "before". Captures
        // between the two get no row, though the summary and the graph still count them.
        if (last && last != first) {
            table.rows.push_back(captureRow(*last, stepName(steps[i]), words.after, job, words));
        }
    }
    return table;
}

// Counts over all the job's captures, not just those in the table. The two faults are counted
// apart, so one capture that is both outside the conditions and unsettled adds one to each: of 6
// captures with that single bad one, the numbers are 6, 1 and 1.
std::string summaryText(const Job& job, const ReportWords& words) {
    const auto outside = std::count_if(job.captures.begin(), job.captures.end(), [&](auto& c) {
        return !checkConditions(job.settings.conditions, c.rpm, c.temperature).met();
    });
    const auto unsettled = std::count_if(job.captures.begin(), job.captures.end(),
                                         [](const Capture& capture) { return !capture.settled; });
    return fillIn(words.summary, {std::to_string(job.captures.size()), std::to_string(outside),
                                  std::to_string(unsettled)});
}

ReportGraph graphOf(const Job& job, const std::vector<JobStep>& steps, const ReportWords& words) {
    ReportGraph graph{words.graph,
                      words.captureAxis,
                      fillIn(words.differenceAxis, {std::string(unitName(job.settings.unit))}),
                      fromPascals(job.settings.tolerancePascals, job.settings.unit),
                      {},
                      {}};
    // No valid step is -1, so the first capture opens a step as well.
    int previousStep = -1;
    for (std::size_t i = 0; i < job.captures.size(); ++i) {
        const Capture& capture = job.captures[i];
        const int number = static_cast<int>(i) + 1;
        graph.points.push_back(
            {number, fromPascals(capture.difference, job.settings.unit), capture.withinTolerance});
        // Guards the index into steps below. A capture with a step outside the list still gets its
        // point, only no step label.
        const bool known = capture.step >= 0 && capture.step < static_cast<int>(steps.size());
        // A label is set wherever the step changes, also on a return to an earlier one: captures
        // of steps 0, 0, 1, 0 are labelled at numbers 1, 3 and 4.
        if (capture.step != previousStep && known) {
            graph.steps.push_back({number, stepName(steps[capture.step])});
        }
        previousStep = capture.step;
    }
    return graph;
}

}  // namespace

// The pointers lead into the caller's object, so they hold only as long as it lives. A new text
// that is to be translated needs its entry here.
std::vector<std::string*> eachText(ReportWords& words) {
    return {&words.title,
            &words.date,
            &words.vehicle,
            &words.customer,
            &words.mechanic,
            &words.notGiven,
            &words.settings,
            &words.inPairs,
            &words.againstReference,
            &words.conditions,
            &words.noConditions,
            &words.idleBand,
            &words.idleFrom,
            &words.idleTo,
            &words.warm,
            &words.steps,
            &words.step,
            &words.hoses,
            &words.hosesOn,
            &words.before,
            &words.after,
            &words.within,
            &words.out,
            &words.results,
            &words.cylinder,
            &words.cylinderNumber,
            &words.referenceMinusCylinder,
            &words.state,
            &words.reference,
            &words.missing,
            &words.captures,
            &words.time,
            &words.left,
            &words.right,
            &words.difference,
            &words.rpm,
            &words.temperature,
            &words.note,
            &words.rpmBelow,
            &words.rpmAbove,
            &words.tooCold,
            &words.notSettled,
            &words.summary,
            &words.noCaptures,
            &words.graph,
            &words.captureAxis,
            &words.differenceAxis,
            &words.made};
}

ReportContent reportContent(const Job& job, const ReportDetails& details,
                            const ReportWords& words) {
    // From the same cylinders and method that the settings line reports. The captures' step
    // indices refer to this list, so its order matters to the tables and the graph.
    const std::vector<JobStep> steps = jobSteps(job.settings.cylinders, job.settings.method);
    ReportContent content;
    content.title = words.title;
    content.workshop = details.workshop;
    content.fields = {{words.date, jobDate(job, details)},
                      {words.vehicle, givenOr(job.vehicle, words)},
                      {words.customer, givenOr(job.customer, words)},
                      {words.mechanic, givenOr(job.mechanic, words)}};
    content.settings = settingsText(job.settings, words);
    content.conditions = conditionsText(job.settings.conditions, words);
    content.steps = stepsTable(job, steps, words);
    content.results = resultsTable(job, words);
    content.captures = capturesTable(job, steps, words);
    content.summary = summaryText(job, words);
    // Set only for a job without captures. The rest is still built then: the steps table shows
    // fillers, the captures table has no rows, the graph has no points, and the date falls back to
    // the report's own.
    content.noCaptures = job.captures.empty() ? words.noCaptures : "";
    content.graph = graphOf(job, steps, words);
    content.made = fillIn(words.made, {details.madeAt});
    return content;
}
