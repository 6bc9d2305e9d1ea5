#pragma once
// What a screen reader says of the balance view: the state as one sentence (the state, the
// settled mark, the difference and the higher side), and when it says it. Qt-free.
#include <optional>
#include <string>
#include <vector>

#include "balance/model/balance_text.h"
#include "common/translatable.h"

inline constexpr char LeftHigherText[] = QUOVERA_TRANSLATABLE("BalanceView", "výš L");
inline constexpr char RightHigherText[] = QUOVERA_TRANSLATABLE("BalanceView", "výš P");
inline constexpr char BalancedText[] = QUOVERA_TRANSLATABLE("BalanceView", "vyrovnáno");
// What the view's keys are acknowledged with.
inline constexpr char ResetDoneText[] = QUOVERA_TRANSLATABLE("BalanceView", "vynulováno");
inline constexpr char PausedSaidText[] = QUOVERA_TRANSLATABLE("BalanceView", "pozastaveno");
inline constexpr char ResumedText[] = QUOVERA_TRANSLATABLE("BalanceView", "pokračuje");
inline constexpr char SoundOnText[] = QUOVERA_TRANSLATABLE("BalanceView", "zvuk zapnut");
inline constexpr char SoundOffText[] = QUOVERA_TRANSLATABLE("BalanceView", "zvuk vypnut");
inline constexpr char NoSoundText[] = QUOVERA_TRANSLATABLE("BalanceView", "zvuk nelze zapnout");
inline constexpr char FullScreenText[] = QUOVERA_TRANSLATABLE("BalanceView", "celá obrazovka");
inline constexpr char WindowedText[] = QUOVERA_TRANSLATABLE("BalanceView", "okno");

// The words of the sentence besides the view's own texts; Czech as above, or their translations.
struct SpokenWords {
    std::string leftHigher = LeftHigherText;
    std::string rightHigher = RightHigherText;
    std::string balanced = BalancedText;
};
// Each of the words, to be changed in place (translated).
std::vector<std::string*> eachText(SpokenWords& words);

// "v toleranci, ustáleno, 0.42 kPa, výš L"; without a reading the state and its cause
// ("ŽÁDNÁ DATA, přístroj nic neposílá"); nothing while the damping starts.
std::string spokenState(const ShownFrame& frame, PressureUnit unit, const BalanceWords& words,
                        const SpokenWords& spoken);

// When the state is said: a change of the state or of the settled mark at once, but never
// sooner than MinimumGap after the last one said; one that comes sooner waits for the gap, and
// only the latest waiting one is said (none, when it is back to what was said last). A change of
// the difference alone is not said: it is in the value, read when asked for.
class SpeechPace {
public:
    static constexpr double MinimumGap = 1.0;  // seconds

    // The look shown at a time (seconds, never decreasing); true when it is to be said now.
    bool sayNow(double now, const ShownLook& look);
    // When a look that may not be said yet may be: nothing when it is the one said last.
    std::optional<double> dueAt(const ShownLook& look) const;

private:
    std::optional<ShownLook> said_;
    double saidAt_ = 0;
};
