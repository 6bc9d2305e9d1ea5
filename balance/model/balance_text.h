#pragma once
// What the balance view shows in a frame: its state, and the texts of its values.
#include <string>
#include <vector>

#include "common/translatable.h"

#include "balance/model/balance_model.h"

// The state the view shows, large, with its sign; the view's sound follows it too.
enum class ShownState { NoData, Starting, Within, Out, Paused };

// What the view's texts tell besides the numbers: the state, the settled or unsteady mark and why
// there is no reading. A change of any of it is shown at once.
struct ShownLook {
    ShownState state = ShownState::NoData;
    bool settled = false;
    NoReadingCause cause = NoReadingCause::NotYet;
    bool unsteady = false;
    bool operator==(const ShownLook&) const = default;
};

// One frame of the view as drawn: the model's values, and whether the view is paused (it then
// shows the values it showed when it was paused).
struct ShownFrame {
    BalanceFrame values;
    bool paused = false;
    ShownState state() const;
    // Whether the settled mark shows: only with a live reading, and not while paused.
    bool settled() const;
    // Whether the view says instead that the noise is too strong to tell (as settled() otherwise).
    bool unsteady() const;
    ShownLook look() const { return {state(), settled(), values.cause, unsteady()}; }
    bool operator==(const ShownFrame&) const = default;
};

// Also the texts of "no reading".
inline constexpr char NoBalanceText[] = "- ";
inline constexpr char WithinToleranceText[] = QUOVERA_TRANSLATABLE("BalanceView", "v toleranci");
inline constexpr char OutOfToleranceText[] = QUOVERA_TRANSLATABLE("BalanceView", "mimo toleranci");
inline constexpr char PausedText[] = QUOVERA_TRANSLATABLE("BalanceView", "POZASTAVENO");
inline constexpr char NoDataText[] = QUOVERA_TRANSLATABLE("BalanceView", "ŽÁDNÁ DATA");
inline constexpr char SettledText[] = QUOVERA_TRANSLATABLE("BalanceView", "ustáleno");
// In its place where the noise is too strong to tell whether the difference has settled.
inline constexpr char UnsteadyText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "neklid - prodlužte ustálení");
// Why there is no reading.
inline constexpr char NotYetText[] = QUOVERA_TRANSLATABLE("BalanceView", "čeká se na první data");
inline constexpr char PortClosedText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "spojení s přístrojem přerušeno");
inline constexpr char NothingReceivedText[] =
    QUOVERA_TRANSLATABLE("BalanceView", "přístroj nic neposílá");
// What the percentage is of, after it.
inline constexpr char PercentOfText[] = QUOVERA_TRANSLATABLE("BalanceView", " průměru L a P");
// The view's keys, shown in one quiet line.
inline constexpr char BalanceKeysText[] = QUOVERA_TRANSLATABLE(
    "BalanceView",
    "R vynulovat  Mezerník pozastavit  F11 celá obrazovka  Z zvuk  Enter odečet  PgDn/PgUp krok");

struct BalanceTexts {
    std::string difference;   // "0.50 kPa"
    std::string percent;      // "1.0 % průměru L a P"
    std::string holdMinimum;  // "min 0.40 kPa"
    std::string holdMaximum;
    std::string rpm;      // "850 rpm"
    std::string state;    // of the ShownState; nothing while the damping starts
    std::string settled;  // SettledText, UnsteadyText, or nothing
    std::string cause;    // why there is no reading, or nothing
};

// The words of the texts: the states, the settled mark, the causes and what the percentage is
// of; Czech as above, or their translations (context "BalanceView").
struct BalanceWords {
    std::string within = WithinToleranceText;
    std::string out = OutOfToleranceText;
    std::string paused = PausedText;
    std::string noData = NoDataText;
    std::string settled = SettledText;
    std::string unsteady = UnsteadyText;
    std::string notYet = NotYetText;
    std::string portClosed = PortClosedText;
    std::string nothingReceived = NothingReceivedText;
    std::string percentOf = PercentOfText;
};
// Each of the words, to be changed in place (translated).
std::vector<std::string*> eachText(BalanceWords& words);

BalanceTexts balanceTexts(const ShownFrame& frame, PressureUnit unit,
                          const BalanceWords& words = {});
