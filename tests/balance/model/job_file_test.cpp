/*
 * Checks that a job survives being written as JSON text and read back, and that a damaged or
 * foreign file is refused with an exact Czech message. Three sample jobs and a default one feed
 * the round trips; the refusal cases replace a piece in the text of the first sample or are put
 * together from hand-written JSON. Two kinds of failure are kept apart: JobFileError for content
 * that is not a valid job, IoError for a file that cannot be read or written. The tests that touch
 * the disk work in a TempDir of their own and share no files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/io_error.h"
#include "tests/support/temp_dir.h"

#include "balance/model/job_file.h"

namespace {

// The three marks follow from the step alone, not from the pressures: step 0 gives true, true,
// true, step 1 false, false, false, and step 2 true, false, true. A round trip with these steps
// therefore carries both values of each mark.
Capture captureAt(int step, double left, double right) {
    Capture capture;
    capture.step = step;
    // The step becomes the last digit of the seconds, so it has to stay below 10 for the time to
    // keep its shape.
    capture.time = "2027-01-04 10:15:3" + std::to_string(step);
    capture.left = left;
    capture.right = right;
    capture.difference = left - right;
    capture.percent = percentOfMean(capture.difference, left, right);
    capture.rpm = 1012.37;
    capture.temperature = 82;
    capture.settled = step % 2 == 0;
    capture.withinTolerance = step % 3 == 0;
    capture.withinConditions = step != 1;
    return capture;
}

// The refusal cases search the text of this job for pieces such as "Jawa", 30000.0, 950.0 and
// 5000, and count on the default unit, the tolerance of 500 and the damping of 0.5. Changing a
// value here, or giving an earlier field the same digits, sends those edits astray.
Job twoCylinders() {
    Job job;
    job.vehicle = "Jawa 350";
    job.customer = "Novák";
    job.mechanic = "Petr";
    job.settings.conditions = {950, 1050, 70};
    job.captures = {captureAt(0, 30000, 29700)};
    job.captures[0].recordTime = 5000;
    return job;
}

// Gathers what is hard to carry through text: quotes, a backslash, a tab and a line end, letters
// of more than one byte, an empty text, negative and fractional numbers.
Job fourAgainstTheReference() {
    Job job;
    job.vehicle = "Škoda \"Octavia\" RS\nřádek druhý\ttabulátor \\ lomítko";
    job.customer = "Jiří Žďárský, Úštěk";
    job.mechanic = "";
    // The tolerance is a sum of fractions that binary cannot hold exactly. Jobs are compared with
    // ==, so the text must give back the very same double, not one close to it.
    job.settings = {100.1 + 0.2, PressureUnit::mmHg, 0, 4, CylinderMethod::Reference, {}};
    job.settings.conditions.leastTemperature = -12.5;
    for (int step : {0, 1, 1, 2, 0}) {
        // For step 0 the right side comes out as -0.0, which == takes for 0.0, so a lost sign
        // would not be noticed.
        job.captures.push_back(captureAt(step, 31000.25 + step, -29999.125 * step));
    }
    // Index 2 is the second capture of step 1, left without a percentage. Index 3 is the capture
    // of step 2, which gets the greatest 32-bit record time, still to be accepted by the reader.
    job.captures[2].percent.reset();
    job.captures[3].recordTime = 4294967295u;
    return job;
}

// Tolerance and damping stand exactly at their upper limits, which the reader must take as in
// range. The list of captures is written and read empty.
Job fourInPairsWithoutCapture() {
    Job job;
    job.settings.cylinders = 4;
    job.settings.unit = PressureUnit::inHg;
    job.settings.tolerancePascals = MostTolerancePascals;
    job.settings.dampingSeconds = MostDampingSeconds;
    job.settings.conditions.idleToRpm = 1100;
    return job;
}

// One file name serves all the cases, so from the second one on writeJobFile replaces a job that
// is already there.
TEST(JobFile, JobsReadBackAsTheyWereWritten) {
    TempDir dir;
    struct Case {
        const char* name;
        Job job;
    } cases[] = {
        {"two cylinders, every condition", twoCylinders()},
        {"four against the reference; texts with diacritics, quotes and line ends",
         fourAgainstTheReference()},
        {"four in pairs, no capture, empty texts", fourInPairsWithoutCapture()},
        {"a job as it starts", Job{}},
    };
    for (const auto& c : cases) {
        const std::string text = jobText(c.job);
        // Format and version come first, indented by two spaces and ended by a bare line feed. The
        // columns expected in the refusal cases rest on this layout.
        EXPECT_TRUE(text.starts_with("{\n  \"format\": \"quovera-job\",\n  \"version\": 1,\n"))
            << c.name;
        EXPECT_EQ(parseJob(text), c.job) << c.name;
        const std::filesystem::path file = dir / "zakazka.json";
        writeJobFile(file, c.job);
        // Comparing the bytes finds a line feed turned into CR LF on the way to the disk, which
        // would still read as JSON.
        EXPECT_EQ(readFileBytes(file), text) << c.name;
        EXPECT_EQ(readJobFile(file), c.job) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "zakazka.json.tmp")) << c.name;
    }
}

TEST(JobFile, TextsKeepTheirCharactersReadable) {
    const std::string text = jobText(fourAgainstTheReference());
    EXPECT_NE(text.find(R"("vehicle": "Škoda \"Octavia\" RS\nřádek druhý\ttabulátor \\ lomítko")"),
              std::string::npos);
}

// The text with its first `from` replaced.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    // A piece that is not found fails the test but gives the text back unchanged, because ASSERT
    // cannot be used in a function that returns a value. The first match must be the field meant:
    // "950.0" finds idleFromRpm, as 1050.0 does not contain it.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
}

// The line, from 1, that the first `what` is on.
std::string lineOf(const std::string& text, const std::string& what) {
    const std::string before = text.substr(0, text.find(what));
    return std::to_string(1 + std::count(before.begin(), before.end(), '\n'));
}

// A job as one might write it by hand: whole numbers, the optional fields null.
std::string handSettings(const std::string& conditions) {
    // The conditions go in as raw JSON, unchecked, so a case can pass a number or an empty object
    // in their place. Three cylinders against the reference make two steps, so a capture may name
    // step 0 or 1.
    return R"({"tolerancePascals": 300, "unit": "Pa", "dampingSeconds": 1, "cylinders": 3,
               "method": "reference", "conditions": )" +
           conditions + "}";
}
// Settings and captures are raw JSON too. With {} for both the conditions and the captures, the
// refusal expected is about the captures, so that mistake has to be told before any in the empty
// conditions.
std::string byHand(const std::string& settings, const std::string& captures) {
    return R"({"format": "quovera-job", "version": 1, "vehicle": "Š", "customer": "", "mechanic": "",
               "settings": )" +
           settings + R"(, "captures": )" + captures + "}";
}

// Whole numbers have to be taken where doubles are kept, null where a value is optional, and
// spaces and line breaks anywhere between the fields.
TEST(JobFile, AJobWrittenByHandReads) {
    const std::string captures = R"([{"step": 1, "time": "2027-01-04 10:15:30", "left": 30000,
        "right": 29800, "difference": 200, "percent": null, "rpm": 1000, "temperature": 80,
        "settled": true, "withinTolerance": true, "withinConditions": false, "recordTime": null}])";
    Job expected;
    expected.vehicle = "Š";
    expected.settings = {300, PressureUnit::Pa, 1, 3, CylinderMethod::Reference, {950, 1050, {}}};
    // The percentage and the record time stay unset here, as the nulls in the text should leave
    // them.
    Capture capture;
    capture.step = 1;
    capture.time = "2027-01-04 10:15:30";
    capture.left = 30000;
    capture.right = 29800;
    capture.difference = 200;
    capture.rpm = 1000;
    capture.temperature = 80;
    capture.settled = true;
    capture.withinTolerance = true;
    // 1000 rpm lies within 950-1050 and no least temperature is set, so the conditions would be
    // met. The false is expected all the same: the mark is taken from the file, not worked out
    // again.
    capture.withinConditions = false;
    expected.captures = {capture};
    EXPECT_EQ(parseJob(byHand(handSettings(R"({"idleFromRpm": 950, "idleToRpm": 1050,
                                                "leastTemperature": null})"),
                              captures)),
              expected);
}

// Where a field is at fault, the message names it by its path, such as captures[0].left, so that
// it can be found in the file.
TEST(JobFile, RefusedWithWhatIsWrongAndLeftAsItIs) {
    TempDir dir;
    const std::string good = jobText(twoCylinders());
    // A place is where the reading stopped: the end of the field after the missing comma, the
    // character after the byte that is not UTF-8.
    const std::string withoutComma = edited(good, "\"kPa\",", "\"kPa\"");
    // The columns follow from the layout. dampingSeconds is indented by 4 and its quoted name
    // takes 16 characters, so it ends in column 20. In the vehicle's line the bad byte replaces
    // the last letter of Jawa in column 18, and the character after it is in column 19.
    struct Case {
        const char* name;
        // The text that is too large is a good job followed by blanks, which JSON allows, so its
        // size alone can be the reason for refusing it.
        std::string text;
        // The range of a step depends on the job: two cylinders have a single step, so the message
        // gives 0 až 0.
        std::string message;
    } cases[] = {
        {"empty", "", "soubor je prázdný"},
        {"only blanks", " \r\n\t", "soubor je prázdný"},
        {"cut short", good.substr(0, good.size() / 2),
         "soubor je zkrácený: končí uprostřed zápisu"},
        {"not JSON", "Quovera\n", "soubor není platný JSON: chyba na řádku 1, ve sloupci 1"},
        {"a comma left out", withoutComma,
         "soubor není platný JSON: chyba na řádku " + lineOf(withoutComma, "\"dampingSeconds\"") +
             ", ve sloupci 20"},
        {"more after the job", good + "{}",
         "soubor není platný JSON: chyba na řádku " + lineOf(good + "{}", "{}") + ", ve sloupci 1"},
        {"a text not in UTF-8", edited(good, "Jawa", "Jaw\xe1"),
         "soubor není platný JSON: chyba na řádku " + lineOf(good, "Jawa") + ", ve sloupci 19"},
        {"a number beyond a double", edited(good, "30000.0", "3e999"),
         "soubor není platný JSON: číslo je příliš velké"},
        {"too large", good + std::string(MostJobFileBytes, ' '),
         "soubor je větší než 4 MiB, zakázka to není"},
        {"a list", "[]", "soubor není zakázka (chybí \"format\": \"quovera-job\")"},
        {"another format", edited(good, "quovera-job", "quovera-record"),
         "soubor není zakázka (chybí \"format\": \"quovera-job\")"},
        {"a later version", edited(good, "\"version\": 1", "\"version\": 2"),
         "soubor je z novější verze programu: verze souboru 2, program čte verzi 1"},
        {"version zero", edited(good, "\"version\": 1", "\"version\": 0"),
         "neplatná verze souboru 0"},
        {"version as text", edited(good, "\"version\": 1", "\"version\": \"1\""),
         "neplatná verze souboru \"1\""},
        {"no version", edited(good, "\"version\": 1,", ""), "chybí pole version"},
        {"a field missing", edited(good, "\"mechanic\": \"Petr\",", ""), "chybí pole mechanic"},
        {"a capture's field missing", edited(good, "\"settled\": true,", ""),
         "chybí pole captures[0].settled"},
        {"a field misspelt", edited(good, "tolerancePascals", "tolerance"),
         "neznámé pole settings.tolerance"},
        {"a field twice", edited(good, "\"customer\"", "\"vehicle\": \"\", \"customer\""),
         "pole vehicle je v souboru dvakrát"},
        {"settings not an object", byHand(R"([])", "[]"), "pole settings má být objekt { }"},
        {"conditions not an object", byHand(handSettings(R"(1)"), "[]"),
         "pole settings.conditions má být objekt { }"},
        {"captures not a list", byHand(handSettings("{}"), "{}"),
         "pole captures má být seznam [ ]"},
        {"a capture not an object", edited(good, "\"captures\": [", "\"captures\": [7, "),
         "pole captures[0] má být objekt { }"},
        {"a text as a number", edited(good, "\"Novák\"", "7"), "pole customer má být text"},
        {"a number as text", edited(good, "500.0", "\"500\""),
         "pole settings.tolerancePascals má být číslo"},
        {"cylinders as a fraction", edited(good, "\"cylinders\": 2", "\"cylinders\": 2.0"),
         "pole settings.cylinders má být celé číslo"},
        {"a yes or no as text", edited(good, "\"settled\": true", "\"settled\": \"ano\""),
         "pole captures[0].settled má být true nebo false"},
        {"five cylinders", edited(good, "\"cylinders\": 2", "\"cylinders\": 5"),
         "pole settings.cylinders má hodnotu 5 mimo rozsah 2 až 4"},
        {"one cylinder", edited(good, "\"cylinders\": 2", "\"cylinders\": 1"),
         "pole settings.cylinders má hodnotu 1 mimo rozsah 2 až 4"},
        {"a tolerance below the view's", edited(good, "500.0", "5"),
         "pole settings.tolerancePascals má hodnotu 5 mimo rozsah 10 až 50000"},
        {"a tolerance above the view's", edited(good, "500.0", "50000.5"),
         "pole settings.tolerancePascals má hodnotu 50000.5 mimo rozsah 10 až 50000"},
        {"a damping too long", edited(good, "\"dampingSeconds\": 0.5", "\"dampingSeconds\": 3"),
         "pole settings.dampingSeconds má hodnotu 3 mimo rozsah 0 až 2"},
        {"a negative idle speed", edited(good, "950.0", "-5"),
         "pole settings.conditions.idleFromRpm má hodnotu -5 mimo rozsah 0 až 20000"},
        {"an idle band the wrong way round", edited(good, "950.0", "1100"),
         "pole settings.conditions.idleFromRpm je větší než pole settings.conditions.idleToRpm"},
        {"a least temperature too high",
         edited(good, "\"leastTemperature\": 70.0", "\"leastTemperature\": 200"),
         "pole settings.conditions.leastTemperature má hodnotu 200 mimo rozsah -40 až 150"},
        {"a step the job has not", edited(good, "\"step\": 0", "\"step\": 1"),
         "pole captures[0].step má hodnotu 1 mimo rozsah 0 až 0"},
        {"a pressure beyond the instrument's", edited(good, "30000.0", "3e12"),
         "pole captures[0].left má hodnotu 3000000000000.0 mimo rozsah -2147483648 až 2147483647"},
        {"a record time before the start", edited(good, "5000", "-1"),
         "pole captures[0].recordTime má hodnotu -1 mimo rozsah 0 až 4294967295"},
        {"a record time beyond 32 bits", edited(good, "5000", "4294967296"),
         "pole captures[0].recordTime má hodnotu 4294967296 mimo rozsah 0 až 4294967295"},
        {"a record time beyond 64 bits", edited(good, "5000", "18446744073709551615"),
         "pole captures[0].recordTime má hodnotu 18446744073709551615 mimo rozsah 0 až "
         "4294967295"},
        {"an unknown unit", edited(good, "\"kPa\"", "\"bar\""),
         "pole settings.unit má neznámou hodnotu \"bar\""},
        {"an unknown method", edited(good, "\"pairs\"", "\"Pairs\""),
         "pole settings.method má neznámou hodnotu \"Pairs\""},
        {"a time of another shape", edited(good, "2027-01-04 10:15:30", "2027-01-04T10:15:30"),
         "pole captures[0].time nemá tvar data a času RRRR-MM-DD HH:MM:SS"},
    };
    const std::filesystem::path file = dir / "zakazka.json";
    for (const auto& c : cases) {
        writeFileBytes(file, c.text);
        // Taken after the text is written and before it is read, so a later time can come only
        // from the reading.
        const auto modified = std::filesystem::last_write_time(file);
        try {
            readJobFile(file);
            // Reached when the text was accepted. ADD_FAILURE goes on to the checks and cases that
            // follow, where FAIL would leave the test.
            ADD_FAILURE() << c.name << ": read";
        } catch (const JobFileError& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
        EXPECT_EQ(readFileBytes(file), c.text) << c.name;
        // Equal bytes alone would not show that the same text had been written again.
        EXPECT_EQ(std::filesystem::last_write_time(file), modified) << c.name;
    }
}

// The cuts run from 1 byte to two short of the whole. A cut to 0 bytes is an empty file, which has
// a message of its own.
TEST(JobFile, EveryCutOfAJobIsRefusedAsCutShort) {
    const std::string good = jobText(fourAgainstTheReference());
    // Without its last line end the text is still the whole job.
    for (std::size_t size = 1; size + 1 < good.size(); ++size) {
        try {
            parseJob(good.substr(0, size));
            ADD_FAILURE() << "cut after " << size << " bytes: read";
        } catch (const JobFileError& error) {
            // Some cuts fall inside a two-byte letter, an escape or a number. Even there the
            // reader has to say that the text is cut short, not that it is invalid JSON.
            EXPECT_STREQ(error.pattern(), JobCutShortText) << "cut after " << size << " bytes";
        }
    }
}

TEST(JobFile, AnErrorKeepsItsPatternAndPlacesForTranslation) {
    try {
        // The edit counts on a new job having two cylinders; 9 is past the range of 2 to 4.
        parseJob(edited(jobText(Job{}), "\"cylinders\": 2", "\"cylinders\": 9"));
        FAIL() << "read";
    } catch (const JobFileError& error) {
        EXPECT_STREQ(error.pattern(), JobOutOfRangeText);
        // The order of the values is part of the contract, since a pattern is filled by it: the
        // field, its value, the least and the most.
        EXPECT_EQ(error.arguments(),
                  (std::vector<std::string>{"settings.cylinders", "9", "2", "4"}));
    }
}

// On Linux a directory can be opened for reading and only the read itself fails, so checking the
// opening alone would not be enough.
TEST(JobFile, AFileThatCannotBeReadIsAnIoError) {
    TempDir dir;
    struct Case {
        const char* name;
        std::filesystem::path path;
    } cases[] = {
        {"no such file", dir / "chybi.json"},
        {"a directory", dir.path()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(readJobFile(c.path), IoError) << c.name;
    }
}

TEST(JobFile, WritingReplacesTheOldJobInThePathOrTheWorkingDirectory) {
    TempDir dir;
    const std::filesystem::path file = dir / "zakazka.json";
    writeJobFile(file, twoCylinders());
    {
        // As the view keeps it: by its name, in the working directory.
        ScopedWorkingDirectory inDir(dir.path());
        // A bare name has no directory part, so its parent_path() is empty and the writing has to
        // manage without one.
        writeJobFile("zakazka.json", fourInPairsWithoutCapture());
    }
    // Read by the full path once the scope has ended, which shows that the bare name reached the
    // same file.
    EXPECT_EQ(readJobFile(file), fourInPairsWithoutCapture());
    // Into a directory that is not there fails.
    try {
        writeJobFile(dir / "chybi" / "zakazka.json", twoCylinders());
        FAIL() << "written";
    } catch (const IoError& error) {
        // The error has to keep the system's own code, and the missing directory is not to be made
        // on the way.
        EXPECT_EQ(error.code(), ENOENT);
    }
    // Only zakazka.json may be left: no temporary file and no chybi directory. The empty braces
    // make a default directory_iterator, which marks the end of the listing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
