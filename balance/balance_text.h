#pragma once
// What the balance view shows in a frame: its state, and the texts of its values.
#include <string>

#include "balance/balance_model.h"

// The state the view shows, large, with its sign; the view's sound follows it too.
enum class ShownState { NoData, Starting, Within, Out, Paused };

// One frame of the view as drawn: the model's values, and whether the view is paused (it then
// shows the values it showed when it was paused).
struct ShownFrame {
    BalanceFrame values;
    bool paused = false;
    ShownState state() const;
    // Whether the settled mark shows: only with a live reading, and not while paused.
    bool settled() const;
    bool operator==(const ShownFrame&) const = default;
};

// Also the texts of "no reading".
inline constexpr char NoBalanceText[] = "- ";
inline constexpr char WithinToleranceText[] = "v toleranci";
inline constexpr char OutOfToleranceText[] = "mimo toleranci";
inline constexpr char PausedText[] = "POZASTAVENO";
inline constexpr char NoDataText[] = "ŽÁDNÁ DATA";
inline constexpr char SettledText[] = "ustáleno";
// Why there is no reading.
inline constexpr char NotYetText[] = "čeká se na první data";
inline constexpr char PortClosedText[] = "spojení s přístrojem přerušeno";
inline constexpr char NothingReceivedText[] = "přístroj nic neposílá";
// What the percentage is of, after it.
inline constexpr char PercentOfText[] = " průměru L a P";
// The view's keys, shown in one quiet line.
inline constexpr char BalanceKeysText[] = "R vynulovat  Mezerník pozastavit  F11 celá obrazovka";

struct BalanceTexts {
    std::string difference;   // "0.50 kPa"
    std::string percent;      // "1.0 % průměru L a P"
    std::string holdMinimum;  // "min 0.40 kPa"
    std::string holdMaximum;
    std::string rpm;      // "850 rpm"
    std::string state;    // of the ShownState; nothing while the damping starts
    std::string settled;  // SettledText, or nothing
    std::string cause;    // why there is no reading, or nothing
};

BalanceTexts balanceTexts(const ShownFrame& frame, PressureUnit unit);
