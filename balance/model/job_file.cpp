/*
 * Turns a job into JSON text and back, and moves that text to and from the disk. Reading goes from
 * readJobFile through parseJob to parsed, which builds the JSON, and jobOf, which takes it apart
 * through Fields, so that each value is checked before it enters the Job. Writing goes from
 * jobText to writeWhole on a temporary file, which then replaces the real one. Wrong content ends
 * in a JobFileError, a failing disk in an IoError. The field names written by settingsJson,
 * captureJson and jobText must match the lists of known names given to Fields, or the program
 * refuses its own files.
 */
#include "balance/model/job_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "common/io_error.h"
#include "common/text_pattern.h"

#include "balance/model/job_file_os.h"

namespace {

// Keeps the fields in the order they are written, so that the file reads top down.
using Json = nlohmann::ordered_json;

// The readings' range: the instrument sends whole numbers of 32 bits.
constexpr double MostReading = std::numeric_limits<int32_t>::max();
constexpr double LeastReading = std::numeric_limits<int32_t>::min();

// Not returning is part of the contract: the callers go on to use the value they have just
// checked, such as an optional's content, without an else.
[[noreturn]] void refuse(const char* pattern, std::vector<std::string> arguments = {}) {
    throw JobFileError(pattern, std::move(arguments));
}

// A range's limit for a message: 20000 is "20000", where the JSON writer would give "20000.0". The
// bound of 1e15 keeps the cast within a long long; the limits of a double, far beyond it, are left
// to the JSON writer.
std::string numberText(double value) {
    if (value == std::round(value) && std::abs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return Json(value).dump();
}

// These words are part of the file format, as the writer and settingsOf both use them: with a
// changed word, files already written would be refused for an unknown value.
std::string_view methodName(CylinderMethod method) {
    return method == CylinderMethod::Pairs ? "pairs" : "reference";
}

// An object of the file, read field by field; its name is where it is in the file
// ("settings.conditions", "captures[2]"), empty for the file itself.
class Fields {
public:
    // Checks the shape at once: an object, with no field outside the known ones, so that a
    // misspelt optional field is refused instead of being taken as left out. The list is used only
    // here and is not kept.
    Fields(const Json& object, std::string name, std::initializer_list<std::string_view> known)
        : object_(object), name_(std::move(name)) {
        if (!object_.is_object()) {
            refuse(JobNotObjectText, {name_});
        }
        for (const auto& [key, value] : object_.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                refuse(JobUnknownFieldText, {nameOf(key)});
            }
        }
    }

    std::string nameOf(std::string_view key) const {
        return name_.empty() ? std::string(key) : name_ + "." + std::string(key);
    }
    // A field that may be left out or be null: nullptr then.
    const Json* optional(std::string_view key) const {
        auto found = object_.find(key);
        return found == object_.end() || found->is_null() ? nullptr : &*found;
    }
    // A null counts as present here; it is the type check on the returned value that refuses it.
    const Json& required(std::string_view key) const {
        auto found = object_.find(key);
        if (found == object_.end()) {
            refuse(JobMissingFieldText, {nameOf(key)});
        }
        return *found;
    }
    // The names chain: "conditions" read from the object named "settings" becomes
    // "settings.conditions", and its fields are then named "settings.conditions.idleFromRpm" and
    // so on.
    Fields object(std::string_view key, std::initializer_list<std::string_view> known) const {
        return Fields(required(key), nameOf(key), known);
    }
    const Json& list(std::string_view key) const {
        const Json& value = required(key);
        if (!value.is_array()) {
            refuse(JobNotListText, {nameOf(key)});
        }
        return value;
    }
    std::string text(std::string_view key) const {
        const Json& value = required(key);
        if (!value.is_string()) {
            refuse(JobNotTextText, {nameOf(key)});
        }
        return value.get<std::string>();
    }
    bool truth(std::string_view key) const {
        const Json& value = required(key);
        if (!value.is_boolean()) {
            refuse(JobNotTrueFalseText, {nameOf(key)});
        }
        return value.get<bool>();
    }
    double number(std::string_view key, double least, double most) const {
        return numberIn(required(key), key, least, most);
    }
    std::optional<double> optionalNumber(std::string_view key, double least, double most) const {
        const Json* value = optional(key);
        return value ? std::optional(numberIn(*value, key, least, most)) : std::nullopt;
    }
    int64_t whole(std::string_view key, int64_t least, int64_t most) const {
        return wholeIn(required(key), key, least, most);
    }
    std::optional<int64_t> optionalWhole(std::string_view key, int64_t least, int64_t most) const {
        const Json* value = optional(key);
        return value ? std::optional(wholeIn(*value, key, least, most)) : std::nullopt;
    }

private:
    double numberIn(const Json& value, std::string_view key, double least, double most) const {
        if (!value.is_number()) {
            refuse(JobNotNumberText, {nameOf(key)});
        }
        const double number = value.get<double>();
        // Both limits are allowed values. Written as a negated "inside", so that a NaN, which
        // fails every comparison, would be refused too.
        if (!(number >= least && number <= most)) {
            refuse(JobOutOfRangeText,
                   {nameOf(key), value.dump(), numberText(least), numberText(most)});
        }
        return number;
    }
    int64_t wholeIn(const Json& value, std::string_view key, int64_t least, int64_t most) const {
        // Goes by how the number is written: 2 is whole, 2.0 is not.
        if (!value.is_number_integer()) {
            refuse(JobNotWholeText, {nameOf(key)});
        }
        // The parser keeps numbers without a minus sign as unsigned. One above the signed range
        // would turn negative in a plain conversion (18446744073709551615 into -1), so it is held
        // at the signed maximum first and then fails the upper limit. The message still shows the
        // number as the file has it.
        const uint64_t mostSigned = std::numeric_limits<int64_t>::max();
        const int64_t number =
            value.is_number_unsigned()
                ? static_cast<int64_t>(std::min(value.get<uint64_t>(), mostSigned))
                : value.get<int64_t>();
        if (number < least || number > most) {
            refuse(JobOutOfRangeText,
                   {nameOf(key), value.dump(), std::to_string(least), std::to_string(most)});
        }
        return number;
    }

    // A reference, not a copy: the parsed JSON must outlive every Fields made from it. In parseJob
    // the temporary JSON lives until jobOf has returned.
    const Json& object_;
    std::string name_;
};

// "2027-01-04 10:15:30": digits, and the separators in their places.
bool isDateAndTime(std::string_view text) {
    // Each 0 stands for any digit, and every other character for itself: "2027-01-04T10:15:30" has
    // the right length but fails at index 10, where the shape has a space.
    constexpr std::string_view Shape = "0000-00-00 00:00:00";
    if (text.size() != Shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (Shape[i] == '0' ? !digit : text[i] != Shape[i]) {
            return false;
        }
    }
    return true;
}

JobConditions conditionsOf(const Fields& fields) {
    JobConditions conditions;
    conditions.idleFromRpm = fields.optionalNumber("idleFromRpm", 0, MostIdleRpm);
    conditions.idleToRpm = fields.optionalNumber("idleToRpm", 0, MostIdleRpm);
    conditions.leastTemperature = fields.optionalNumber(
        "leastTemperature", LeastConditionTemperature, MostConditionTemperature);
    // Only a band with both ends can be reversed. Equal ends pass, and so does a band open on one
    // side.
    if (conditions.idleFromRpm && conditions.idleToRpm &&
        *conditions.idleFromRpm > *conditions.idleToRpm) {
        refuse(JobReversedText, {fields.nameOf("idleFromRpm"), fields.nameOf("idleToRpm")});
    }
    return conditions;
}

JobSettings settingsOf(const Fields& fields) {
    JobSettings settings;
    settings.tolerancePascals =
        fields.number("tolerancePascals", LeastTolerancePascals, MostTolerancePascals);
    const std::string unitText = fields.text("unit");
    const std::optional<PressureUnit> unit = unitNamed(unitText);
    if (!unit) {
        refuse(JobUnknownValueText, {fields.nameOf("unit"), unitText});
    }
    settings.unit = *unit;
    settings.dampingSeconds = fields.number("dampingSeconds", 0, MostDampingSeconds);
    settings.cylinders = static_cast<int>(fields.whole("cylinders", LeastCylinders, MostCylinders));
    const std::string method = fields.text("method");
    // Both names are compared before the choice below, which would otherwise take any unknown word
    // for the reference method.
    if (method != methodName(CylinderMethod::Pairs) &&
        method != methodName(CylinderMethod::Reference)) {
        refuse(JobUnknownValueText, {fields.nameOf("method"), method});
    }
    settings.method = method == methodName(CylinderMethod::Pairs) ? CylinderMethod::Pairs
                                                                  : CylinderMethod::Reference;
    settings.conditions =
        conditionsOf(fields.object("conditions", {"idleFromRpm", "idleToRpm", "leastTemperature"}));
    return settings;
}

// The steps are the number that the job's own settings give, so a capture cannot point past them:
// four cylinders in pairs have three steps, and 0 to 2 is accepted; two cylinders have one, and
// only 0 is.
Capture captureIn(const Fields& fields, std::size_t steps) {
    Capture capture;
    capture.step = static_cast<int>(fields.whole("step", 0, static_cast<int64_t>(steps) - 1));
    capture.time = fields.text("time");
    if (!isDateAndTime(capture.time)) {
        refuse(JobBadTimeText, {fields.nameOf("time")});
    }
    capture.left = fields.number("left", LeastReading, MostReading);
    capture.right = fields.number("right", LeastReading, MostReading);
    // The difference of two readings spans twice their range, from -4294967295 to 4294967295. It
    // is computed as double, where it does not overflow.
    capture.difference =
        fields.number("difference", LeastReading - MostReading, MostReading - LeastReading);
    // Any value: a quotient of two readings.
    capture.percent = fields.optionalNumber("percent", -std::numeric_limits<double>::max(),
                                            std::numeric_limits<double>::max());
    capture.rpm = fields.number("rpm", LeastReading, MostReading);
    capture.temperature = fields.number("temperature", LeastReading, MostReading);
    capture.settled = fields.truth("settled");
    capture.withinTolerance = fields.truth("withinTolerance");
    capture.withinConditions = fields.truth("withinConditions");
    // The range makes the narrowing to 32 bits below lossless. Without the field the capture keeps
    // its empty recordTime.
    if (auto recordTime = fields.optionalWhole("recordTime", 0, UINT32_MAX)) {
        capture.recordTime = static_cast<uint32_t>(*recordTime);
    }
    return capture;
}

// Runs before the top-level Fields is made, so that a later version's file with new fields is
// reported as a later version and not for an unknown field.
void checkFormatAndVersion(const Json& file) {
    // The order matters: the value may be looked up only once the file is known to be an object
    // that has the field, as looking up a missing field in a const object is undefined.
    if (!file.is_object() || !file.contains("format") || file["format"] != JobFileFormat) {
        refuse(JobNotJobText);
    }
    if (!file.contains("version")) {
        refuse(JobMissingFieldText, {"version"});
    }
    const Json& version = file["version"];
    // The type comes first, so that the comparison is between numbers. 0, -1, 1.0 and "1" are all
    // refused here.
    if (!version.is_number_integer() || version < 1) {
        refuse(JobBadVersionText, {version.dump()});
    }
    if (version > JobFileVersion) {
        refuse(JobLaterVersionText, {version.dump(), std::to_string(JobFileVersion)});
    }
}

Job jobOf(const Json& file) {
    checkFormatAndVersion(file);
    const Fields fields(
        file, "", {"format", "version", "vehicle", "customer", "mechanic", "settings", "captures"});
    Job job;
    // The three texts may be empty but not left out; jobText writes them even when they are empty.
    job.vehicle = fields.text("vehicle");
    job.customer = fields.text("customer");
    job.mechanic = fields.text("mechanic");
    job.settings =
        settingsOf(fields.object("settings", {"tolerancePascals", "unit", "dampingSeconds",
                                              "cylinders", "method", "conditions"}));
    // Needs the settings already read, as the captures' step numbers are checked against this
    // count.
    const std::size_t steps = jobSteps(job.settings.cylinders, job.settings.method).size();
    const Json& captures = fields.list("captures");
    for (std::size_t i = 0; i < captures.size(); ++i) {
        job.captures.push_back(captureIn(
            Fields(captures[i], "captures[" + std::to_string(i) + "]",
                   {"step", "time", "left", "right", "difference", "percent", "rpm", "temperature",
                    "settled", "withinTolerance", "withinConditions", "recordTime"}),
            steps));
    }
    return job;
}

// Where a parse error is, as a reader of the text counts: its line and column from 1.
std::vector<std::string> placeOf(std::string_view text, std::size_t byte) {
    const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t lastLineEnd = before.rfind('\n');
    const std::size_t lineStart = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    return {std::to_string(line), std::to_string(at - lineStart + 1)};
}

// The text as JSON; a field given twice is refused, as either value could be meant.
Json parsed(std::string_view text) {
    // One set of names for each object still open, the innermost last. So "step" may stand in
    // every capture, but only once in each.
    std::vector<std::set<std::string>> keys;
    auto noTwice = [&keys](int, Json::parse_event_t event, Json& value) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            keys.pop_back();
        } else if (event == Json::parse_event_t::key &&
                   !keys.back().insert(value.get<std::string>()).second) {
            // Thrown out through the parser; the handlers below catch only the parser's own
            // exceptions, so this one reaches the caller unchanged. The message has the bare name,
            // as the path is not known during parsing.
            refuse(JobDuplicateFieldText, {value.get<std::string>()});
        }
        return true;
    };
    try {
        return Json::parse(text, noTwice);
    } catch (const Json::parse_error& error) {
        // An error past the last byte means that the parser still expected more: `{"a": 1` has 7
        // bytes and fails at byte 8.
        if (error.byte > text.size()) {
            refuse(JobCutShortText);
        }
        refuse(JobNotJsonText, placeOf(text, error.byte));
    } catch (const Json::out_of_range&) {
        // A number beyond what a double holds.
        refuse(JobNumberTooLargeText);
    }
}

// A value that is not there is left out of the file.
template <typename T>
void putIfThere(Json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

Json settingsJson(const JobSettings& settings) {
    Json written;
    written["tolerancePascals"] = settings.tolerancePascals;
    written["unit"] = unitName(settings.unit);
    written["dampingSeconds"] = settings.dampingSeconds;
    written["cylinders"] = settings.cylinders;
    written["method"] = methodName(settings.method);
    // Made an object explicitly: with no condition set it would otherwise be written as null,
    // which settingsOf refuses. It must also stay the last field added, as an ordered_json holds
    // its fields in a vector and adding another could leave this reference dangling.
    Json& conditions = written["conditions"] = Json::object();
    putIfThere(conditions, "idleFromRpm", settings.conditions.idleFromRpm);
    putIfThere(conditions, "idleToRpm", settings.conditions.idleToRpm);
    putIfThere(conditions, "leastTemperature", settings.conditions.leastTemperature);
    return written;
}

Json captureJson(const Capture& capture) {
    Json written;
    written["step"] = capture.step;
    written["time"] = capture.time;
    written["left"] = capture.left;
    written["right"] = capture.right;
    written["difference"] = capture.difference;
    putIfThere(written, "percent", capture.percent);
    written["rpm"] = capture.rpm;
    written["temperature"] = capture.temperature;
    written["settled"] = capture.settled;
    written["withinTolerance"] = capture.withinTolerance;
    written["withinConditions"] = capture.withinConditions;
    putIfThere(written, "recordTime", capture.recordTime);
    return written;
}

// For use right after a failed call, with errno cleared beforehand. The C library need not set
// errno for each failure, and a 0 would read as success, so EIO stands in for it.
int lastError() {
    return errno != 0 ? errno : EIO;
}

// Writes the text as the file's whole content and brings it to the disk: 0 or an errno code.
int writeWhole(const std::filesystem::path& path, const std::string& text) {
    errno = 0;
    std::FILE* file = job_os::openFile(path, true);
    if (file == nullptr) {
        return lastError();
    }
    int error = 0;
    // fwrite may leave data in the stream's buffer; the flush hands it to the system, without
    // which the sync below would miss it.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
        error = lastError();
    }
    if (error == 0) {
        error = job_os::syncFile(file);
    }
    // The file is closed whatever happened before, but an earlier error is kept, as it is the
    // cause. A failing close counts too, since it can report a write that failed late.
    if (std::fclose(file) != 0 && error == 0) {
        error = lastError();
    }
    return error;
}

}  // namespace

// Only the pointer to the pattern is kept, so the pattern must outlive the exception, as the
// constants in the header do. The base class is initialised first and so reads the arguments
// before they are moved away.
JobFileError::JobFileError(const char* pattern, std::vector<std::string> arguments)
    : std::runtime_error(fillIn(pattern, arguments)),
      pattern_(pattern),
      arguments_(std::move(arguments)) {}

std::string jobText(const Job& job) {
    Json file;
    file["format"] = JobFileFormat;
    file["version"] = JobFileVersion;
    file["vehicle"] = job.vehicle;
    file["customer"] = job.customer;
    file["mechanic"] = job.mechanic;
    file["settings"] = settingsJson(job.settings);
    // Made an array explicitly, so that a job without captures writes [] and not null, which would
    // be refused on reading. As with the conditions, no field may be added to the file while this
    // reference is in use.
    Json& captures = file["captures"] = Json::array();
    for (const Capture& capture : job.captures) {
        captures.push_back(captureJson(capture));
    }
    // Bytes that are not valid UTF-8 in a text are replaced with U+FFFD; by default the writer
    // would throw, and the job could not be saved.
    return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Job parseJob(std::string_view text) {
    if (text.size() > MostJobFileBytes) {
        refuse(JobTooLargeText, {std::to_string(MostJobFileBytes >> 20)});
    }
    // Tested before parsing, where a blank text would be reported as cut short.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        refuse(JobEmptyText);
    }
    return jobOf(parsed(text));
}

Job readJobFile(const std::filesystem::path& path) {
    errno = 0;
    std::FILE* file = job_os::openFile(path, false);
    if (file == nullptr) {
        throw IoError(lastError());
    }
    std::string text;
    char chunk[65536];
    std::size_t count = 0;
    // One chunk beyond the most, so that a larger file is told apart without reading it all.
    while (text.size() <= MostJobFileBytes &&
           (count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, count);
    }
    // fread gives 0 both at the end and on failure, and only ferror tells them apart. The code is
    // taken before fclose, which may change errno.
    const int error = std::ferror(file) ? lastError() : 0;
    std::fclose(file);
    if (error != 0) {
        throw IoError(error);
    }
    return parseJob(text);
}

void writeJobFile(const std::filesystem::path& path, const Job& job) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    int error = writeWhole(temporary, jobText(job));
    // The old file is touched only once the new content is completely on the disk.
    if (error == 0) {
        error = job_os::replaceFile(temporary, path);
    }
    if (error != 0) {
        // A failure to remove the temporary file is ignored, so that the error thrown is the one
        // that stopped the writing.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw IoError(error);
    }
}
