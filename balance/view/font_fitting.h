#pragma once
// How large the balance view's texts are: the digits as large as the window's height and width
// let them be, the other texts in proportion to them, and each label just wide enough for its
// widest text.
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QStringList>

#include "balance/model/balance_text.h"
#include "balance/model/units.h"

class BigDigitsLabel;
class StateSign;
class ValueLabel;

// The digits' height (of a digit) is a fifth of the window's height, rounded up.
inline constexpr int DigitsPartsOfHeight = 5;
// The layout's margins each side of the digits.
inline constexpr int SideRoom = 20;

// The widest text of the difference in the unit.
QString widestDifference(PressureUnit unit);
// A pixel size of the digits' font (made bold) whose digits are at least a fifth of the window's
// height: the first such size up from the one the digits of 100 pixels scale to.
int digitsForHeight(const QFont& digits, int windowHeight);
// The largest pixel size of the digits' font (made bold) at which the text fits the window's width.
int digitsForWidth(const QFont& digits, int windowWidth, const QString& widest);
// The least window width at which the digits of a window of that height fit.
int leastWidth(const QFont& digits, int windowHeight, const QString& widest);
// The largest pixel size of the font, at most pixels (and at least 10), at which every text fits
// the room.
int pixelsWithin(QFont font, int pixels, const QStringList& texts, int room);
// A label of a fixed size, room for its widest text: a new text then repaints only the label,
// where a label free to grow would have the whole window laid out anew for each value.
void fitLabel(QLabel* label, int pixels, bool bold, const QStringList& texts);

// The view's labels whose size follows the window's.
struct FittedLabels {
    BigDigitsLabel* difference;
    ValueLabel* tolerance;
    StateSign* sign;
    ValueLabel* settled;
    ValueLabel* cause;
    ValueLabel* percent;
    ValueLabel* holdMaximum;
    ValueLabel* holdMinimum;
    ValueLabel* rpm;
};

// Fits the labels to a window of that size showing the difference in the unit.
void fitFonts(const FittedLabels& labels, QSize window, PressureUnit unit,
              const BalanceWords& words);
