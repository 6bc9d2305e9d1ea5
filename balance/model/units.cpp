/*
 * Converts pressures between Pa and the units on display, and turns values into text. What is
 * known of a unit sits in one table that the lookups search. Conversion divides or multiplies by
 * its pascals, and pressureText rounds to its decimals.
 */
#include "balance/model/units.h"

#include <charconv>
#include <cmath>

namespace {

struct UnitFacts {
    PressureUnit unit;
    std::string_view name;
    std::string_view choiceName;
    double pascals;
    int decimals;
};

// 1 mmHg = 133.322387415 Pa and 1 inHg = 3386.389 Pa (conventional values).
constexpr UnitFacts Units[] = {
    {PressureUnit::Pa, "Pa", "Pa", 1, 0},
    {PressureUnit::kPa, "kPa", "kPa", 1000, 2},
    {PressureUnit::hPa, "hPa", "hPa / mbar", 100, 1},
    {PressureUnit::mmHg, "mmHg", "mmHg", 133.322387415, 1},
    {PressureUnit::inHg, "inHg", "inHg", 3386.389, 2},
};

const UnitFacts& factsOf(PressureUnit unit) {
    for (const UnitFacts& facts : Units) {
        if (facts.unit == unit) {
            return facts;
        }
    }
    // Reached only by a value that is none of the enum's names, which then counts as Pa.
    return Units[0];
}

}  // namespace

double pascalsPer(PressureUnit unit) {
    return factsOf(unit).pascals;
}

double fromPascals(double pascals, PressureUnit unit) {
    return pascals / pascalsPer(unit);
}

double toPascals(double value, PressureUnit unit) {
    return value * pascalsPer(unit);
}

int unitDecimals(PressureUnit unit) {
    return factsOf(unit).decimals;
}

std::string_view unitName(PressureUnit unit) {
    return factsOf(unit).name;
}

std::string_view unitChoiceName(PressureUnit unit) {
    return factsOf(unit).choiceName;
}

std::optional<PressureUnit> unitNamed(std::string_view name) {
    for (const UnitFacts& facts : Units) {
        if (facts.name == name) {
            return facts.unit;
        }
    }
    return std::nullopt;
}

std::string fixedText(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Rounds halves away from zero first, as to_chars alone would round the exact binary value:
    // 0.125 with two decimals gives 0.13 here, not 0.12.
    double rounded = std::round(value * scale) / scale;
    // Negative zero equals 0 too, so -0.004 with two decimals loses its sign here.
    if (rounded == 0) {
        rounded = 0;  // no "-0.00"
    }
    char text[64];
    auto result =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

// Scales and rounds as fixedText does, so pressures with equal steps show the same text.
long long lastDigitSteps(double pascals, PressureUnit unit) {
    return std::llround(fromPascals(pascals, unit) * std::pow(10.0, unitDecimals(unit)));
}

std::string pressureText(double pascals, PressureUnit unit) {
    return fixedText(fromPascals(pascals, unit), unitDecimals(unit)) + " " +
           std::string(unitName(unit));
}

std::optional<double> percentOfMean(double difference, double left, double right) {
    double mean = (left + right) / 2;
    // Negated so that a NaN mean, as from a gap's values, gives nothing as well.
    if (!(std::abs(mean) >= 1)) {
        return std::nullopt;
    }
    // Dividing by the mean's size keeps the sign of the difference below zero: 500 at a mean of
    // -50000 is 1 %, not -1 %.
    return 100 * difference / std::abs(mean);
}

std::string percentText(std::optional<double> percent) {
    if (!percent) {
        return "- ";
    }
    return fixedText(*percent, 1) + " %";
}
