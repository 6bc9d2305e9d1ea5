#include "balance/balance_text.h"

namespace {

std::string holdText(const std::optional<double>& value, PressureUnit unit) {
    return value ? pressureText(*value, unit) : NoBalanceText;
}

}  // namespace

BalanceTexts balanceTexts(const BalanceFrame& frame, PressureUnit unit) {
    BalanceTexts texts;
    texts.holdMinimum = holdText(frame.holdMinimum, unit);
    texts.holdMaximum = holdText(frame.holdMaximum, unit);
    if (!frame.hasReading) {
        texts.difference = NoBalanceText;
        texts.percent = NoBalanceText;
        texts.tolerance = NoBalanceText;
        return texts;
    }
    texts.difference = pressureText(frame.difference, unit);
    texts.percent = percentText(frame.percent);
    texts.tolerance = frame.withinTolerance ? WithinToleranceText : OutOfToleranceText;
    texts.settled = frame.settled ? SettledText : "";
    return texts;
}
