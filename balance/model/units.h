#pragma once
// Pressure units of the balance view, and the texts of a pressure and of a percentage.
// The record file and the main read-outs stay in Pa; only the balance view converts.
#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class PressureUnit { Pa, kPa, hPa, mmHg, inHg };

inline constexpr std::array<PressureUnit, 5> PressureUnits = {
    PressureUnit::Pa, PressureUnit::kPa, PressureUnit::hPa, PressureUnit::mmHg, PressureUnit::inHg};

double pascalsPer(PressureUnit unit);
double fromPascals(double pascals, PressureUnit unit);
double toPascals(double value, PressureUnit unit);
// Decimals shown, so that one step of the last digit is no finer than the instrument's 1 Pa
// is worth: Pa 0, kPa 2, hPa 1, mmHg 1, inHg 2.
int unitDecimals(PressureUnit unit);
// "Pa", "kPa", "hPa", "mmHg", "inHg": the name written after a value.
std::string_view unitName(PressureUnit unit);
// The name in the unit list: as unitName, but "hPa / mbar".
std::string_view unitChoiceName(PressureUnit unit);
std::optional<PressureUnit> unitNamed(std::string_view name);

// A number with a fixed count of decimals, "." as the separator in every locale; a value that
// rounds to zero has no sign.
std::string fixedText(double value, int decimals);
// A pressure given in Pa, in steps of the unit's last digit as pressureText rounds it: 505 Pa is
// 51 in kPa ("0.51 kPa").
long long lastDigitSteps(double pascals, PressureUnit unit);
// A pressure given in Pa, in the unit: "0.50 kPa".
std::string pressureText(double pascals, PressureUnit unit);

// The difference as a percentage of the mean of the two pressures; nothing when the mean is
// below 1 Pa in size, where a percentage means nothing.
std::optional<double> percentOfMean(double difference, double left, double right);
// "1.0 %", or "- " for nothing.
std::string percentText(std::optional<double> percent);
