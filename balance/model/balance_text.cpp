/*
 * Turns a shown frame into the strings of the view. One state is derived from the pause flag and
 * the reading, and it selects the state word and whether a cause is told. Numbers are written only
 * for a live reading, while the hold is written whenever it has values. The words come from the
 * caller, so that the same code serves each language.
 */
#include "balance/model/balance_text.h"

#include <cmath>

namespace {

std::string holdText(const char* name, const std::optional<double>& value, PressureUnit unit) {
    return std::string(name) + (value ? pressureText(*value, unit) : NoBalanceText);
}

std::string stateText(ShownState state, const BalanceWords& words) {
    switch (state) {
        case ShownState::NoData:
            return words.noData;
        case ShownState::Starting:
            return "";
        case ShownState::Within:
            return words.within;
        case ShownState::Out:
            return words.out;
        case ShownState::Paused:
            return words.paused;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new state is left out.
    return "";
}

std::string causeText(NoReadingCause cause, const BalanceWords& words) {
    switch (cause) {
        case NoReadingCause::NotYet:
            return words.notYet;
        case NoReadingCause::PortClosed:
            return words.portClosed;
        case NoReadingCause::NothingReceived:
            return words.nothingReceived;
    }
    return "";
}

}  // namespace

// Pausing comes before everything else: a view paused without a reading tells that it is paused,
// not that there is no data.
ShownState ShownFrame::state() const {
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
    return values.withinTolerance ? ShownState::Within : ShownState::Out;
}

bool ShownFrame::settled() const {
    return !paused && values.hasReading() && values.settled;
}

bool ShownFrame::unsteady() const {
    return !paused && values.hasReading() && values.unsteady;
}

// The pointers lead into the given object, so they hold only as long as it lives. A word added to
// BalanceWords has to be listed here too, or it stays untranslated.
std::vector<std::string*> eachText(BalanceWords& words) {
    return {&words.within,          &words.out,      &words.paused, &words.noData,
            &words.settled,         &words.unsteady, &words.notYet, &words.portClosed,
            &words.nothingReceived, &words.percentOf};
}

BalanceTexts balanceTexts(const ShownFrame& frame, PressureUnit unit, const BalanceWords& words) {
    const BalanceFrame& values = frame.values;
    BalanceTexts texts;
    texts.holdMinimum = holdText("min ", values.holdMinimum, unit);
    texts.holdMaximum = holdText("max ", values.holdMaximum, unit);
    texts.state = stateText(frame.state(), words);
    texts.settled = frame.settled() ? words.settled : frame.unsteady() ? words.unsteady : "";
    texts.cause = frame.state() == ShownState::NoData ? causeText(values.cause, words) : "";
    // The hold, state and cause are already filled in, so they still show beside the placeholders.
    if (!values.hasReading()) {
        texts.difference = NoBalanceText;
        texts.percent = NoBalanceText;
        texts.rpm = NoBalanceText;
        return texts;
    }
    texts.difference = pressureText(values.shownDifference, unit);
    texts.percent = values.percent ? percentText(values.percent) + words.percentOf : NoBalanceText;
    // Rounded to the nearest whole number, halves away from zero: 849.5 gives "850 rpm".
    texts.rpm = std::to_string(std::lround(values.rpm)) + " rpm";
    return texts;
}
