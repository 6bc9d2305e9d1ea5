// Sentence acceptance and decoding: a line is accepted exactly when it has more than 50
// characters, "$" first and the tag in characters 2 to 6; a decoded sentence gives the same
// reading when its fields are written anew from that reading, and whatever stands in the
// columns that are not interpreted changes nothing; the read-outs show the reading.
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/readout_text.h"
#include "link/sentence.h"

namespace {

// The interpreted columns, first and last, numbered from 1.
struct Field {
    std::size_t first;
    std::size_t last;
};
constexpr Field PressureLeftColumns{8, 13};
constexpr Field PressureRightColumns{22, 27};
constexpr Field TemperatureColumns{36, 40};
constexpr Field VoltageColumns{42, 45};
constexpr Field RpmColumns{47, 51};
constexpr std::array InterpretedColumns{PressureLeftColumns, PressureRightColumns,
                                        TemperatureColumns, VoltageColumns, RpmColumns};

bool interpreted(std::size_t column) {
    if (column <= 6) {
        return true;  // "$" and the tag
    }
    for (const Field& field : InterpretedColumns) {
        if (column >= field.first && column <= field.last) {
            return true;
        }
    }
    return false;
}

// The text right-aligned in the field, or false when it is too long.
bool writeField(std::string& line, Field field, const std::string& text) {
    const std::size_t width = field.last - field.first + 1;
    if (text.size() > width) {
        return false;
    }
    line.replace(field.first - 1, width, std::string(width - text.size(), ' ') + text);
    return true;
}

std::string shortest(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

bool sameReading(const Reading& a, const Reading& b) {
    return a.pressureLeft == b.pressureLeft && a.pressureRight == b.pressureRight &&
           a.rpm == b.rpm && std::memcmp(&a.temperature, &b.temperature, sizeof(double)) == 0 &&
           std::memcmp(&a.voltage, &b.voltage, sizeof(double)) == 0;
}

// The sentence with every field written anew from the reading, where the texts fit.
void checkRewritten(std::string line, const Reading& reading) {
    const bool fits =
        writeField(line, PressureLeftColumns, std::to_string(reading.pressureLeft)) &&
        writeField(line, PressureRightColumns, std::to_string(reading.pressureRight)) &&
        writeField(line, TemperatureColumns, shortest(reading.temperature)) &&
        writeField(line, VoltageColumns, shortest(reading.voltage)) &&
        writeField(line, RpmColumns, std::to_string(reading.rpm));
    if (fits) {
        const std::optional<Reading> again = decodeSentence(line);
        require(again && sameReading(*again, reading), "fields written anew decode the same");
    }
}

// The sentence with every column that is not interpreted replaced by a byte of its own.
void checkUninterpretedColumns(std::string line, const Reading& reading) {
    for (std::size_t column = 1; column <= line.size(); ++column) {
        if (!interpreted(column)) {
            line[column - 1] = static_cast<char>(line[column - 1] ^ 0x5A);
        }
    }
    const std::optional<Reading> again = decodeSentence(line);
    require(again && sameReading(*again, reading), "columns not interpreted change nothing");
}

void checkReadouts(const Reading& reading) {
    const NumberFormatSettings format{","};
    const std::array<std::string, 6> texts = readoutTexts(reading, format);
    const int64_t difference = int64_t{reading.pressureLeft} - reading.pressureRight;
    require(texts[0] == std::to_string(reading.pressureLeft) + " Pa", "left read-out");
    require(texts[1] == std::to_string(reading.pressureRight) + " Pa", "right read-out");
    require(texts[2] == std::to_string(difference) + " Pa", "difference read-out");
    require(texts[3] == std::to_string(reading.rpm) + " rpm", "engine speed read-out");
    require(texts[4] == temperatureText(reading.temperature, format) +
                            " \xC2\xB0"
                            "C",
            "temperature read-out");
    require(texts[5] == voltageText(reading.voltage, format) + " V", "voltage read-out");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(textOf(data, size));
    const bool tagged = line.size() >= 6 && line.compare(1, 5, "ZWQVY") == 0;
    require(isTelemetrySentence(line) == (line.size() > 50 && line[0] == '$' && tagged),
            "acceptance: more than 50 characters, \"$\", the tag");
    require(showsInstrument(line) == (line.size() > 5 && tagged),
            "the port search's test: more than 5 characters, the tag");
    if (!isTelemetrySentence(line)) {
        return 0;
    }
    const std::optional<Reading> reading = decodeSentence(line);
    if (reading) {
        checkRewritten(line, *reading);
        checkUninterpretedColumns(line, *reading);
        checkReadouts(*reading);
    }
    return 0;
}
