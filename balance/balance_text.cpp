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
    texts.tolerance = toleranceText(frame);
    texts.settled = settledText(frame);
    if (!frame.hasReading()) {
        texts.difference = NoBalanceText;
        texts.percent = NoBalanceText;
        return texts;
    }
    texts.difference = pressureText(frame.difference, unit);
    texts.percent = percentText(frame.percent);
    return texts;
}

std::string toleranceText(const BalanceFrame& frame) {
    if (!frame.hasReading()) {
        return NoBalanceText;
    }
    return frame.withinTolerance ? WithinToleranceText : OutOfToleranceText;
}

std::string settledText(const BalanceFrame& frame) {
    return frame.hasReading() && frame.settled ? SettledText : "";
}
