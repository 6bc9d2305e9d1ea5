/*
 * Checks how a recorder's file is read, at three levels: one data line into a reading, one decimal
 * number with its thousands separators, and a whole file into steps, readings and problems. Each
 * level has a table of rows that a loop passes to the library function, with the row's name as the
 * trace. Readings are compared as formatted sentences and recordings as short texts, so that a row
 * states only what matters to it. The tests share no changing state, so their order does not
 * matter.
 */
#include "tools/record_replay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A record file must have this as its second line, with real tabs; the same names with spaces
// between them are refused. It begins with "#" itself, so it also passes as a note when it stands
// on the first line.
const std::string Header =
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]";

// A row can hold both values and a problem, since a wrong difference is reported and the line
// still played. The test therefore checks the two separately.
struct LineRow {
    const char* name;
    std::string line;
    std::optional<sim::RecordedReading> values;  // nothing: the line is not played
    const char* problem;                         // a part of the problem, "" for none
};

// Takes its arguments in the order of the file's columns, leaving out the difference. sim::Reading
// wants temperature and voltage before the engine speed, so 1000, 1250, 850, 25.3, 12.6 is passed
// on as 1000, 1250, 25.3, 12.6, 850.
sim::RecordedReading values(uint32_t ms, int32_t left, int32_t right, int32_t rpm, double t,
                            double v) {
    return sim::RecordedReading{ms, sim::Reading{left, right, t, v, rpm}};
}

TEST(ParseRecordLine, ReadsTheRecordersColumnsAndRefusesWhatTheSentenceCannotCarry) {
    // The limits come from the sentence's fields: six characters for a pressure, five for
    // temperature and engine speed, four for the voltage. So -99999 fits as a pressure and -100000
    // does not. A whole decimal value may drop its ".0": a temperature of -100.0 goes as -100,
    // while -100.5 needs six characters and is refused. Separators do not count towards the width,
    // so "1 234.0" fits the voltage field as 1234.
    const std::vector<LineRow> rows = {
        {"a line as the recorder writes it", "100\t1000\t1250\t-250\t850\t25.3\t12.6",
         values(100, 1000, 1250, 850, 25.3, 12.6), ""},
        {"negative values", "0\t-99999\t-1250\t-98749\t-9999\t-99.9\t-9.9",
         values(0, -99999, -1250, -9999, -99.9, -9.9), ""},
        {"values filling their fields", "4294967295\t999999\t100000\t899999\t99999\t999.9\t99.9",
         values(4294967295u, 999999, 100000, 99999, 999.9, 99.9), ""},
        {"zero as NumberText writes it", "5\t0\t0\t0\t0\t0.0\t0.0", values(5, 0, 0, 0, 0, 0), ""},
        {"a wrong difference is played from left and right",
         "100\t1000\t1250\t250\t850\t25.3\t12.6", values(100, 1000, 1250, 850, 25.3, 12.6),
         "column 4 (tlak dif.[Pa]) is 250, but column 2 minus column 3 is -250; played from "
         "columns 2 and 3"},
        {"six columns", "100\t1000\t1250\t-250\t850\t25.3", std::nullopt,
         "7 tab-separated columns wanted, found 6"},
        {"eight columns", "100\t1000\t1250\t-250\t850\t25.3\t12.6\t1", std::nullopt,
         "7 tab-separated columns wanted, found 8"},
        {"a tab after the last column", "100\t1000\t1250\t-250\t850\t25.3\t12.6\t", std::nullopt,
         "found 8"},
        {"an empty line", "", std::nullopt, "an empty line"},
        {"spaces instead of tabs", "100 1000 1250 -250 850 25.3 12.6", std::nullopt, "found 1"},
        {"a negative time", "-1\t1000\t1250\t-250\t850\t25.3\t12.6", std::nullopt,
         "column 1 (#cas[ms]) is not a count of milliseconds: \"-1\""},
        {"a time beyond 32 bits", "4294967296\t1000\t1250\t-250\t850\t25.3\t12.6", std::nullopt,
         "column 1 (#cas[ms]) is not a count of milliseconds"},
        {"a time with decimals", "100.5\t1000\t1250\t-250\t850\t25.3\t12.6", std::nullopt,
         "column 1"},
        {"a letter in the left pressure", "100\t10x0\t1250\t-250\t850\t25.3\t12.6", std::nullopt,
         "column 2 (tlak L[Pa]) is not a whole number: \"10x0\""},
        {"an empty right pressure", "100\t1000\t\t-250\t850\t25.3\t12.6", std::nullopt,
         "column 3 (tlak P[Pa]) is not a whole number: \"\""},
        {"a plus sign, which the recorder never writes", "100\t+1000\t1250\t-250\t850\t25.3\t12.6",
         std::nullopt, "column 2"},
        {"hexadecimal, which the recorder never writes", "100\t$3E8\t1250\t-250\t850\t25.3\t12.6",
         std::nullopt, "column 2"},
        {"a difference that is no number", "100\t1000\t1250\t-\t850\t25.3\t12.6", std::nullopt,
         "column 4 (tlak dif.[Pa]) is not a whole number"},
        {"engine speed with decimals", "100\t1000\t1250\t-250\t850.5\t25.3\t12.6", std::nullopt,
         "column 5 (otacky[rpm]) is not a whole number"},
        {"a decimal comma in the temperature", "100\t1000\t1250\t-250\t850\t25,3\t12.6",
         std::nullopt, "column 6 (telota[C]) is not a number: \"25,3\""},
        {"no temperature digits", "100\t1000\t1250\t-250\t850\t.\t12.6", std::nullopt, "column 6"},
        {"a voltage that is no number", "100\t1000\t1250\t-250\t850\t25.3\tnan", std::nullopt,
         "column 7 (napeti[V]) is not a number: \"nan\""},
        {"a control byte is shown as a question mark", "100\t1000\t1250\t-250\t850\t25.3\t12.6\r",
         std::nullopt, "\"12.6?\""},
        {"left pressure one digit too wide", "100\t1000000\t1250\t998750\t850\t25.3\t12.6",
         std::nullopt,
         "column 2 (tlak L[Pa]) \"1000000\" does not fit columns 8-13 of the sentence"},
        {"right pressure too negative", "100\t0\t-100000\t100000\t850\t25.3\t12.6", std::nullopt,
         "column 3 (tlak P[Pa]) \"-100000\" does not fit columns 22-27"},
        {"engine speed too wide", "100\t0\t0\t0\t100000\t25.3\t12.6", std::nullopt,
         "column 5 (otacky[rpm]) \"100000\" does not fit columns 47-51"},
        {"engine speed too negative", "100\t0\t0\t0\t-10000\t25.3\t12.6", std::nullopt,
         "columns 47-51"},
        {"a whole temperature goes without its decimal", "100\t0\t0\t0\t0\t-100.0\t12.6",
         values(100, 0, 0, 0, -100, 12.6), ""},
        {"a temperature too negative for one decimal", "100\t0\t0\t0\t0\t-100.5\t12.6",
         std::nullopt, "column 6 (telota[C]) \"-100.5\" does not fit columns 36-40"},
        {"a temperature too wide even without decimals", "100\t0\t0\t0\t0\t123 456.0\t12.6",
         std::nullopt, "column 6 (telota[C]) \"123 456.0\" does not fit columns 36-40"},
        {"a grouped temperature with a space", "100\t0\t0\t0\t0\t1 234.0\t12.6",
         values(100, 0, 0, 0, 1234, 12.6), ""},
        {"a grouped temperature with a comma", "100\t0\t0\t0\t0\t-1,234.0\t12.6",
         values(100, 0, 0, 0, -1234, 12.6), ""},
        {"a grouped temperature with a point", "100\t0\t0\t0\t0\t1.234.0\t12.6",
         values(100, 0, 0, 0, 1234, 12.6), ""},
        {"a grouped temperature with a two-byte separator",
         "100\t0\t0\t0\t0\t12\xC2\xA0"
         "345.0\t12.6",
         values(100, 0, 0, 0, 12345, 12.6), ""},
        {"groups of two are no grouping", "100\t0\t0\t0\t0\t1 23.0\t12.6", std::nullopt,
         "column 6 (telota[C]) is not a number: \"1 23.0\""},
        {"two different separators", "100\t0\t0\t0\t0\t1,234 567.0\t12.6", std::nullopt,
         "is not a number"},
        {"a temperature in scientific form", "100\t0\t0\t0\t0\t1.235E4\t12.6",
         values(100, 0, 0, 0, 12350, 12.6), ""},
        {"a temperature too wide in scientific form", "100\t0\t0\t0\t0\t1.235E5\t12.6",
         std::nullopt, "\"1.235E5\" does not fit columns 36-40"},
        {"a whole voltage goes without its decimal", "100\t0\t0\t0\t0\t25.3\t-100.0",
         values(100, 0, 0, 0, 25.3, -100), ""},
        {"a voltage too wide for one decimal", "100\t0\t0\t0\t0\t25.3\t100.5", std::nullopt,
         "column 7 (napeti[V]) \"100.5\" does not fit columns 42-45"},
        {"a voltage too negative for one decimal", "100\t0\t0\t0\t0\t25.3\t-10.5", std::nullopt,
         "columns 42-45"},
        {"a grouped voltage", "100\t0\t0\t0\t0\t25.3\t1 234.0", values(100, 0, 0, 0, 25.3, 1234),
         ""},
        {"a grouped voltage too wide", "100\t0\t0\t0\t0\t25.3\t-1 000.0", std::nullopt,
         "column 7 (napeti[V]) \"-1 000.0\" does not fit columns 42-45"},
        {"a voltage in scientific form", "100\t0\t0\t0\t0\t25.3\t1.23E3",
         values(100, 0, 0, 0, 25.3, 1230), ""},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ParsedRecordLine parsed = sim::parseRecordLine(row.line);
        // Ends the test on a mismatch, because the checks below read parsed.values without asking
        // again whether it is there.
        ASSERT_EQ(parsed.values.has_value(), row.values.has_value()) << parsed.problem;
        if (row.values) {
            // The sentence carries no time, so the time is compared on its own.
            EXPECT_EQ(parsed.values->elapsedMs, row.values->elapsedMs);
            // Compares what would be sent, all five values at once, and passes over differences
            // between doubles that are too small to show in the text.
            EXPECT_EQ(sim::formatSentence(parsed.values->reading),
                      sim::formatSentence(row.values->reading));
        }
        // An expected "" needs a comparison for equality: a search for an empty string succeeds in
        // every text, so an unwanted problem would pass.
        if (*row.problem == '\0') {
            EXPECT_EQ(parsed.problem, "");
        } else {
            EXPECT_NE(parsed.problem.find(row.problem), std::string::npos) << parsed.problem;
        }
    }
}

struct DecimalRow {
    const char* name;
    const char* text;
    std::optional<double> value;
};

TEST(RecordedDecimal, ReadsNumberTextWithAnyThousandsSeparator) {
    // A separator is accepted after one to three digits and before groups of exactly three, and it
    // must be the same one throughout: "1,234.0" is 1234, but "1,23.0", "1234,567.0" and "1,234
    // 567.0" are refused. The last point is the decimal one, so "1.234.0" is 1234 as well. The
    // literals with byte escapes are split because a hexadecimal escape swallows all hex digits
    // that follow it, here the 234.
    const std::vector<DecimalRow> rows = {
        {"plain", "25.3", 25.3},
        {"negative", "-9.9", -9.9},
        {"zero", "0.0", 0.0},
        {"no separator in a big value", "1234.0", 1234.0},
        {"a comma", "1,234.0", 1234.0},
        {"a space", "1 234.0", 1234.0},
        {"a point, as in German", "1.234.0", 1234.0},
        {"Windows-1250's no-break space",
         "1\xA0"
         "234.0",
         1234.0},
        {"a UTF-8 narrow no-break space",
         "1\xE2\x80\xAF"
         "234.0",
         1234.0},
        {"two groups", "-1,234,567.0", -1234567.0},
        {"scientific", "1.235E4", 12350.0},
        {"scientific, negative", "-1.23E3", -1230.0},
        {"a group of two", "1,23.0", std::nullopt},
        {"a group of four", "1,2345.0", std::nullopt},
        {"four digits before the first separator", "1234,567.0", std::nullopt},
        {"separators that differ", "1,234 567.0", std::nullopt},
        {"a separator first", ",234.0", std::nullopt},
        {"a decimal comma", "12,6", std::nullopt},
        {"a leading space", " 25.3", std::nullopt},
        {"a sign alone", "-", std::nullopt},
        {"empty", "", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"a decimal point alone", ".", std::nullopt},
    };
    for (const DecimalRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Covers both outcomes: two empty optionals are equal, an empty and a filled one are not,
        // and two values must match exactly, without a tolerance.
        EXPECT_EQ(sim::recordedDecimal(row.text), row.value);
    }
}

// Steps and readings of a recording, compactly: "step:left" per line.
std::vector<std::string> stepsAndLefts(const sim::Recording& recording) {
    std::vector<std::string> lines;
    for (const sim::ReplayLine& line : recording.lines) {
        lines.push_back(std::to_string(line.stepMs) + ":" +
                        std::to_string(line.reading.pressureLeft));
    }
    return lines;
}

// The right pressure is 0, so the difference in column 4 equals the left pressure and the line
// raises no problem by itself. The time is text because rows need values up to 4294967295; `end`
// lets a row use LF or leave its last line open.
std::string dataLine(const std::string& ms, int left, const std::string& end = "\r\n") {
    return ms + "\t" + std::to_string(left) + "\t0\t" + std::to_string(left) + "\t850\t25.3\t12.6" +
           end;
}

struct FileRow {
    const char* name;
    std::string bytes;
    bool isRecordFile;
    std::vector<std::string> lines;     // "step:left"
    std::vector<std::string> problems;  // "line: part of the text"
};

TEST(ReadRecording, TakesTheStepsFromColumnOneAndSkipsWhatCannotBePlayed) {
    const std::string head = "#note\r\n" + Header + "\r\n";
    const std::string headLf = "#note\n" + Header + "\n";
    // A step is the time since the previous played line. The first line has none and gets the mean
    // of the others: 100, 150 and 350 give 50 and 200, so 125. A fall in column 1 is a wrap of the
    // 32-bit count only when the old time is within an hour (3600000 ms) of 2^32 and the new one
    // less than an hour after 0: 4294967295 to 100 is a step of 101. Otherwise another recording
    // begins.
    const std::vector<FileRow> rows = {
        {"CR LF lines; the first step is the mean step",
         head + dataLine("100", 1) + dataLine("150", 2) + dataLine("350", 3),
         true,
         {"125:1", "50:2", "200:3"},
         {}},
        {"LF-only lines",
         headLf + dataLine("100", 1, "\n") + dataLine("200", 2, "\n"),
         true,
         {"100:1", "100:2"},
         {}},
        {"no line end after the last line",
         head + dataLine("100", 1) + dataLine("300", 2, ""),
         true,
         {"200:1", "200:2"},
         {}},
        {"column 1 wraps past 2^32",
         head + dataLine("4294967196", 1) + dataLine("4294967295", 2) + dataLine("100", 3),
         true,
         {"100:1", "99:2", "101:3"},
         {}},
        {"two recordings joined: the step back begins another at the mean step",
         head + dataLine("100", 1) + dataLine("150", 2) + dataLine("350", 3) + dataLine("40", 4) +
             dataLine("90", 5),
         true,
         {"100:1", "50:2", "200:3", "100:4", "50:5"},
         {"6:column 1 (#cas[ms]) steps back from 350 to 40: another recording begins here, played "
          "after the file's mean step of 100 ms"}},
        {"the widest wrap: from an hour before 2^32 to just under an hour after 0",
         head + dataLine("4291367296", 1) + dataLine("3599999", 2),
         true,
         {"7199999:1", "7199999:2"},
         {}},
        {"a drop from near 2^32 to an hour after 0 is no wrap",
         head + dataLine("4294967196", 1) + dataLine("4294967246", 2) + dataLine("3600000", 3),
         true,
         {"50:1", "50:2", "50:3"},
         {"5:column 1 (#cas[ms]) steps back from 4294967246 to 3600000: another recording"}},
        {"a drop to near 0 from far below 2^32 is no wrap",
         head + dataLine("5000", 1) + dataLine("5100", 2) + dataLine("100", 3),
         true,
         {"100:1", "100:2", "100:3"},
         {"5:column 1 (#cas[ms]) steps back from 5100 to 100: another recording"}},
        {"each step back is told once, at its line, in order with the other problems",
         head + dataLine("100", 1) + dataLine("200", 2) + "bad\r\n" + dataLine("50", 3) +
             dataLine("150", 4) + dataLine("60", 5),
         true,
         {"100:1", "100:2", "100:3", "100:4", "100:5"},
         {"5:7 tab-separated columns wanted, found 1; line skipped",
          "6:column 1 (#cas[ms]) steps back from 200 to 50: another recording",
          "8:column 1 (#cas[ms]) steps back from 150 to 60: another recording"}},
        {"recordings of one line each: the mean step is the last line's time since its start",
         head + dataLine("300", 1) + dataLine("80", 2),
         true,
         {"80:1", "80:2"},
         {"4:column 1 (#cas[ms]) steps back from 300 to 80: another recording begins here, played "
          "after the file's mean step of 80 ms"}},
        {"a skipped line's time goes to the next step",
         head + dataLine("100", 1) + "200\tbad\r\n" + dataLine("300", 3),
         true,
         {"200:1", "200:3"},
         {"4:7 tab-separated columns wanted, found 2; line skipped"}},
        {"one line: its step is its time since the start",
         head + dataLine("80", 1),
         true,
         {"80:1"},
         {}},
        {"equal times: the mean step is at least 1 ms",
         head + dataLine("7", 1) + dataLine("7", 2),
         true,
         {"1:1", "0:2"},
         {}},
        {"a played line with a problem",
         head + "100\t5\t0\t6\t850\t25.3\t12.6\r\n",
         true,
         {"100:5"},
         {"3:column 4 (tlak dif.[Pa]) is 6, but column 2 minus column 3 is 5; played from columns "
          "2 and 3"}},
        {"an empty line at the end",
         head + dataLine("100", 1) + "\r\n",
         true,
         {"100:1"},
         {"4:an empty line; line skipped"}},
        {"the note and header only", head, true, {}, {}},
        {"an empty file", "", false, {}, {"1:not a record file"}},
        {"no note line",
         Header + "\r\n" + dataLine("100", 1),
         false,
         {},
         {"1:not a record file: no note line before the header"}},
        {"a note that reads as the header",
         Header + "\r\n" + Header + "\r\n" + dataLine("100", 1),
         true,
         {"100:1"},
         {}},
        {"no header line", "#note\r\n" + dataLine("100", 1), false, {}, {"2:not a record file"}},
        {"a note line alone", "#note\r\n", false, {}, {"2:not a record file"}},
        {"a header with spaces for tabs",
         "#\r\n#cas[ms] tlak L[Pa] tlak P[Pa] tlak dif.[Pa] otacky[rpm] telota[C] napeti[V]\r\n",
         false,
         {},
         {"2:not a record file"}},
        {"a plot script",
         "set terminal qt\r\nplot 'QVzaznam.txt'\r\n",
         false,
         {},
         {"1:not a record file"}},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        sim::Recording recording = sim::readRecording(row.bytes);
        // Checked apart from the lines, since a valid file with only its note and header gives no
        // lines either.
        EXPECT_EQ(recording.isRecordFile, row.isRecordFile);
        // Times 100, 150, 350, 40, 90 have the known steps 50, 200 and 50, mean 100; the first
        // line and the one at 40 both get it. Without a known step, the mean is the last line's
        // time, so a single line at 80 gets 80. The mean is never below 1 ms, though a later step
        // can be 0.
        EXPECT_EQ(stepsAndLefts(recording), row.lines);
        // The loop below indexes both lists, so it needs equal lengths; a surplus problem would
        // otherwise go unnoticed.
        ASSERT_EQ(recording.problems.size(), row.problems.size());
        for (std::size_t i = 0; i < row.problems.size(); ++i) {
            std::string problem =
                std::to_string(recording.problems[i].lineNumber) + ":" + recording.problems[i].text;
            EXPECT_NE(problem.find(row.problems[i]), std::string::npos) << problem;
        }
    }
}

// These bytes are not valid UTF-8, so a conversion while reading would alter or lose them. The
// leading "#" and the line end are not part of the note.
TEST(ReadRecording, KeepsTheNotesWindows1250Bytes) {
    sim::Recording recording = sim::readRecording("#P\xF8\xEDli\x9A\r\n" + Header + "\r\n");
    EXPECT_EQ(recording.note, "P\xF8\xEDli\x9A");
    // A first line of "#" alone is accepted and gives an empty note.
    EXPECT_EQ(sim::readRecording("#\r\n" + Header + "\r\n").note, "");
}

}  // namespace
