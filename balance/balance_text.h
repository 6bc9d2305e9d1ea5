#pragma once
// The texts the balance view shows for a frame.
#include <string>

#include "balance/balance_model.h"

// Also the texts of "no reading".
inline constexpr char NoBalanceText[] = "- ";
inline constexpr char WithinToleranceText[] = "v toleranci";
inline constexpr char OutOfToleranceText[] = "mimo toleranci";
inline constexpr char SettledText[] = "ustáleno";
// The view's keys, shown in one quiet line.
inline constexpr char BalanceKeysText[] = "R vynulovat  Mezerník pozastavit  F11 celá obrazovka";

struct BalanceTexts {
    std::string difference;  // "0.50 kPa"
    std::string percent;     // "1.0 %"
    std::string holdMinimum;
    std::string holdMaximum;
    std::string tolerance;  // within, out of, or no reading
    std::string settled;    // SettledText, or empty
};

BalanceTexts balanceTexts(const BalanceFrame& frame, PressureUnit unit);
// The two marks alone, as balanceTexts gives them: they are set with every frame.
std::string toleranceText(const BalanceFrame& frame);
std::string settledText(const BalanceFrame& frame);
