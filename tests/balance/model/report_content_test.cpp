// The report's content: which cells it marks, which captures its tables take, its graph's points
// and step marks, and the date it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/model/report_content.h"
#include "tests/balance/model/report_jobs.h"

namespace {

// The second value is the time the report is made. Its day lies after those of the jobs' captures,
// so the date test can tell the two apart.
const ReportDetails Details{"Autoservis", "2027-01-07 09:30:00"};

// The cells of the table's rows that are marked, as "row,column".
std::vector<std::string> flaggedCells(const ReportTable& table) {
    std::vector<std::string> flagged;
    // Cells come out row by row, then by column, both counted from 0. The cases compare whole
    // lists, so their expected cells must stand in this order.
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (std::size_t column = 0; column < table.rows[row].size(); ++column) {
            if (table.rows[row][column].flagged) {
                flagged.push_back(std::to_string(row) + "," + std::to_string(column));
            }
        }
    }
    return flagged;
}

std::vector<std::string> column(const ReportTable& table, std::size_t index) {
    std::vector<std::string> texts;
    for (const ReportRow& row : table.rows) {
        // at() throws when a row is too short, so the test fails instead of reading past the row's
        // end.
        texts.push_back(row.at(index).text);
    }
    return texts;
}

// The indexes count the tables' rows, not the job's captures. The job in pairs has seven captures
// but six rows, two for each step: row 2 is the second step's first capture, -900 Pa against 500
// at 1180 rpm, marked in L - P, rpm and note. Row 4 is the unsettled one, 580 Pa, marked in L - P
// and note. A missing cylinder is marked in its result's state, not in the steps table.
TEST(ReportContent, MarksWhatIsOutOfToleranceOrOfTheConditionsOrMissing) {
    struct Case {
        const char* name;
        Job job;
        std::vector<std::string> steps;     // before value, its state; after value, its state
        std::vector<std::string> results;   // value, state
        std::vector<std::string> captures;  // L - P, rpm, temperature, note
    } cases[] = {
        {"two cylinders: only the first capture out of tolerance",
         twoCylinders(),
         {"0,2", "0,3"},
         {},
         {"0,5"}},
        {"four in pairs: a step's first out, a capture too fast, one unsettled",
         fourInPairs(),
         {"0,2", "0,3", "1,2", "1,3", "2,2", "2,3"},
         {},
         {"0,5", "2,5", "2,6", "2,8", "4,5", "4,8"}},
        {"against the reference: cold at the first capture",
         fourAgainstReference(),
         {"1,2", "1,3"},
         {},
         {"0,7", "0,8", "1,5"}},
        {"a step never captured: its cylinder's result is missing",
         threeWithGaps(),
         {},
         {"2,2"},
         {}},
        {"no capture: every result missing", noCapture(), {}, {"1,2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContent content = reportContent(c.job, Details);
        EXPECT_EQ(flaggedCells(content.steps), c.steps);
        EXPECT_EQ(flaggedCells(content.results), c.results);
        EXPECT_EQ(flaggedCells(content.captures), c.captures);
    }
}

TEST(ReportContent, TheCapturesTableHoldsEachStepsFirstAndLastCapture) {
    const struct {
        const char* name;
        Job job;
        std::vector<std::string> times;
    } cases[] = {
        {"three captures of one step: the middle one left out",
         twoCylinders(),
         {"2027-01-04 10:15:30", "2027-01-04 10:16:40"}},
        {"a step of one capture: it once",
         fourAgainstReference(),
         {"2027-01-05 08:00:00", "2027-01-05 08:02:00", "2027-01-05 08:03:00",
          "2027-01-05 08:05:00"}},
        {"none", noCapture(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Column 2 holds the capture's time. In the second case the middle step, captured twice,
        // gives two rows between the single ones.
        EXPECT_EQ(column(reportContent(c.job, Details).captures, 2), c.times);
    }
}

TEST(ReportContent, TheGraphHasEveryCaptureAndWhereEachStepBegins) {
    Job job = fourInPairs();
    // The first step is captured again after the last, at -100 Pa. The points must follow the
    // order of capture, and the step gets a second mark.
    job.captures.push_back(capture(0, "2027-01-04 10:25:00", 51000, 51100, 1000, 90));
    const ReportGraph graph = reportContent(job, Details).graph;
    ASSERT_EQ(graph.points.size(), 8u);
    EXPECT_EQ(graph.points[0], (ReportPoint{1, 0.82, false}));
    EXPECT_EQ(graph.points[3], (ReportPoint{4, -0.9, false}));
    EXPECT_EQ(graph.points[7], (ReportPoint{8, -0.1, true}));
    // Three captures of step 0, then two each of steps 1 and 2, put the marks at points 1, 4, 6
    // and 8, counted from 1.
    EXPECT_EQ(graph.steps,
              (std::vector<ReportStepMark>{{1, "1-2"}, {4, "3-4"}, {6, "2-3"}, {8, "1-2"}}));
    EXPECT_DOUBLE_EQ(graph.tolerance, 0.5);
    EXPECT_EQ(graph.differenceAxis, "L - P [kPa]");
}

TEST(ReportContent, TheDateIsTheFirstCapturesOrTheReportsWithoutOne) {
    // Only the day is taken from the time, and front() needs the date to stay the first field.
    EXPECT_EQ(reportContent(fourAgainstReference(), Details).fields.front(),
              (ReportField{"datum", "2027-01-05"}));
    EXPECT_EQ(reportContent(noCapture(), Details).fields.front(),
              (ReportField{"datum", "2027-01-07"}));
    EXPECT_EQ(reportContent(noCapture(), Details).noCaptures,
              "Zakázka nemá žádný odečet: není co vyhodnotit.");
    EXPECT_EQ(reportContent(twoCylinders(), Details).noCaptures, "");
}

// Each word handed in is the one the content says: a translation reaches every text.
TEST(ReportContent, SaysEachWordInTheWordsGiven) {
    ReportWords words;
    std::vector<std::string*> each = eachText(words);
    // Each text becomes its own number in brackets, so a text left as it was, or taken from
    // another word's place, does not match.
    for (std::size_t i = 0; i < each.size(); ++i) {
        *each[i] = "<" + std::to_string(i) + ">";
    }
    const ReportContent content = reportContent(fourInPairs(), Details, words);
    EXPECT_EQ(content.title, *eachText(words).front());
    EXPECT_EQ(content.steps.rows[0][1].text, words.hosesOn);
    EXPECT_EQ(content.captures.rows[2][8].text, words.rpmAbove);
    EXPECT_EQ(content.made, words.made);
}

}  // namespace
