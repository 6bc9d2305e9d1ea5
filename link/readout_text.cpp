/*
 * Turns one reading into display strings with units, sending temperature and voltage through
 * formatters that other callers can share to get the same digits.
 */
#include "link/readout_text.h"

#include <cstdint>

std::string temperatureText(double temperature, const NumberFormatSettings& format) {
    return NumberText(temperature, 4, 1, format);
}

std::string voltageText(double voltage, const NumberFormatSettings& format) {
    return NumberText(voltage, 3, 1, format);
}

std::array<std::string, 6> readoutTexts(const Reading& reading,
                                        const NumberFormatSettings& format) {
    // Widened before the subtraction, since 2000000000 minus -2000000000 is 4000000000, too large
    // for int32_t.
    int64_t difference = int64_t{reading.pressureLeft} - reading.pressureRight;
    return {
        std::to_string(reading.pressureLeft) + " Pa",
        std::to_string(reading.pressureRight) + " Pa",
        std::to_string(difference) + " Pa",
        std::to_string(reading.rpm) + " rpm",
        temperatureText(reading.temperature, format) + " \u00B0C",
        voltageText(reading.voltage, format) + " V",
    };
}
