/*
 * Turns one frame of the balance view into the strings it shows. The shown state is worked out
 * from the pause flag, the reading state and the tolerance flag, and the state and cause texts
 * both follow from it. The number texts depend instead on whether the frame has a reading. Nothing
 * is kept between calls.
 */
#include "balance/balance_text.h"

#include <cmath>

namespace {

std::string holdText(const char* name, const std::optional<double>& value, PressureUnit unit) {
    return std::string(name) + (value ? pressureText(*value, unit) : NoBalanceText);
}

std::string stateText(ShownState state) {
    switch (state) {
        case ShownState::NoData:
            return NoDataText;
        case ShownState::Starting:
            return "";
        case ShownState::Within:
            return WithinToleranceText;
        case ShownState::Out:
            return OutOfToleranceText;
        case ShownState::Paused:
            return PausedText;
    }
    return "";
}

std::string causeText(NoReadingCause cause) {
    switch (cause) {
        case NoReadingCause::NotYet:
            return NotYetText;
        case NoReadingCause::PortClosed:
            return PortClosedText;
        case NoReadingCause::NothingReceived:
            return NothingReceivedText;
    }
    return "";
}

}  // namespace

ShownState ShownFrame::state() const {
    // Pausing outranks the reading, so a paused frame without data gives Paused, and balanceTexts
    // then leaves the cause empty.
    if (paused) {
        return ShownState::Paused;
    }
    switch (values.reading) {
        case ReadingState::None:
            return ShownState::NoData;
        case ReadingState::Starting:
            return ShownState::Starting;
        case ReadingState::Live:
            break;
    }
    // Reached only with a live reading; the other reading states have returned above.
    return values.withinTolerance ? ShownState::Within : ShownState::Out;
}

bool ShownFrame::settled() const {
    return !paused && values.hasReading() && values.settled;
}

BalanceTexts balanceTexts(const ShownFrame& frame, PressureUnit unit) {
    const BalanceFrame& values = frame.values;
    BalanceTexts texts;
    texts.holdMinimum = holdText("min ", values.holdMinimum, unit);
    texts.holdMaximum = holdText("max ", values.holdMaximum, unit);
    texts.state = stateText(frame.state());
    texts.settled = frame.settled() ? SettledText : "";
    texts.cause = frame.state() == ShownState::NoData ? causeText(values.cause) : "";
    // The holds are filled in before this return, so a held minimum or maximum still shows in a
    // frame without a reading.
    if (!values.hasReading()) {
        texts.difference = NoBalanceText;
        texts.percent = NoBalanceText;
        texts.rpm = NoBalanceText;
        return texts;
    }
    texts.difference = pressureText(values.difference, unit);
    texts.percent = values.percent ? percentText(values.percent) + PercentOfText : NoBalanceText;
    // Rounds to the nearest whole number, halves away from zero: 849.5 gives "850 rpm".
    texts.rpm = std::to_string(std::lround(values.rpm)) + " rpm";
    return texts;
}
