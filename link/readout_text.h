#pragma once
// The texts of the six read-outs for one reading.
#include <array>
#include <string>

#include "link/conversions.h"
#include "link/sentence.h"

inline constexpr char NoReadingText[] = "- ";

// Left, right, difference, engine speed, temperature, voltage; UTF-8, each with its unit.
std::array<std::string, 6> readoutTexts(const Reading& reading, const NumberFormatSettings& format);

// NumberText of a temperature and of a voltage, as the read-outs and the record file show them.
std::string temperatureText(double temperature, const NumberFormatSettings& format);
std::string voltageText(double voltage, const NumberFormatSettings& format);
