#include "balance/view/spoken_state.h"

#include <cmath>

#include "balance/model/units.h"

namespace {

// A difference shown as zero in the unit is balanced, as its digits say.
std::string sideText(double difference, PressureUnit unit, const SpokenWords& spoken) {
    double shown = std::round(fromPascals(difference, unit) * std::pow(10.0, unitDecimals(unit)));
    if (shown > 0) {
        return spoken.leftHigher;  // L - P > 0: the left side's pressure is higher
    }
    return shown < 0 ? spoken.rightHigher : spoken.balanced;
}

}  // namespace

std::vector<std::string*> eachText(SpokenWords& words) {
    return {&words.leftHigher, &words.rightHigher, &words.balanced};
}

std::string spokenState(const ShownFrame& frame, PressureUnit unit, const BalanceWords& words,
                        const SpokenWords& spoken) {
    BalanceTexts texts = balanceTexts(frame, unit, words);
    if (texts.state.empty()) {
        return "";
    }
    std::string sentence = texts.state;
    for (const std::string& part : {texts.settled, texts.cause}) {
        if (!part.empty()) {
            sentence += ", " + part;
        }
    }
    if (frame.values.hasReading()) {
        sentence += ", " + pressureText(std::abs(frame.values.difference), unit) + ", " +
                    sideText(frame.values.difference, unit, spoken);
    }
    return sentence;
}

// The cause of no data and the noise's mark are a part of the look: their change is said too.
bool SpeechPace::sayNow(double now, const ShownLook& look) {
    if (said_ == look || (said_ && now - saidAt_ < MinimumGap)) {
        return false;
    }
    said_ = look;
    saidAt_ = now;
    return true;
}

std::optional<double> SpeechPace::dueAt(const ShownLook& look) const {
    if (said_ == look) {
        return std::nullopt;
    }
    return said_ ? saidAt_ + MinimumGap : 0;
}
