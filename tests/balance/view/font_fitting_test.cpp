/*
 * Checks the fitting functions against real font metrics rather than fixed pixel sizes, so the
 * bounds hold for whichever face the machine has. The helpers build the bold digits font at a
 * given pixel size and measure it, and the first three tests bracket the result from both sides:
 * large enough, yet not too large. The last test runs the whole fit on a set of labels under one
 * parent widget and measures each label with the font it was left with.
 */
#include "balance/view/font_fitting.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include "balance/view/balance_window.h"
#include "balance/view/state_sign.h"
#include "balance/view/value_label.h"

namespace {

// The digits' face, as the view sets it.
QFont digitsFont() {
    // The families are tried in order. Arial and Liberation Sans share their advance widths, so
    // texts measure nearly alike with either one.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return font;
}

QFont boldAt(int pixels) {
    QFont font = digitsFont();
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

// The height of the drawn zero, which is less than the font's pixel size, since that size also
// covers room above and below the digits.
int digitHeight(int pixels) {
    return QFontMetrics(boldAt(pixels)).tightBoundingRect(QStringLiteral("0")).height();
}

// The advance of the text plus 4 pixels, so the width checks ask for slightly more than the bare
// text needs.
int textWidth(int pixels, const QString& text) {
    return QFontMetrics(boldAt(pixels)).horizontalAdvance(text) + 4;
}

}  // namespace

// The digits are a fifth of the window's height: never less, and at most a pixel more.
TEST(FontFitting, DigitsAFifthOfTheHeightNeverLess) {
    for (int height : {BalanceWindow::LeastHeight, 720, 768, 900, 1080, 1440, 2160}) {
        SCOPED_TRACE(height);
        // Division rounded up: with five parts a height of 768 gives (768 + 4) / 5 = 154, where
        // plain division would give 153, less than a fifth.
        int wanted = (height + DigitsPartsOfHeight - 1) / DigitsPartsOfHeight;
        int pixels = digitsForHeight(digitsFont(), height);
        EXPECT_GE(digitHeight(pixels), wanted);
        EXPECT_LE(digitHeight(pixels), wanted + 1);
    }
}

// The widest text of each unit fills the width between the side margins but never exceeds it.
TEST(FontFitting, TheWidestTextFillsTheWidthButNeverExceedsIt) {
    for (PressureUnit unit : PressureUnits) {
        QString widest = widestDifference(unit);
        for (int width : {400, 995, 1280, 1366, 1920, 3840}) {
            SCOPED_TRACE(widest.toStdString() + " in " + std::to_string(width));
            int room = width - 2 * SideRoom;
            int pixels = digitsForWidth(digitsFont(), width, widest);
            EXPECT_LE(textWidth(pixels, widest), room);
            // Both sides are scaled by 100 to stay in whole numbers: in a room of 1000 pixels the
            // text must take at least 970.
            EXPECT_GE(textWidth(pixels, widest) * 100, room * 97) << "room left for larger digits";
        }
    }
}

// At the least width the digits of the least height fit; a pixel narrower they would not.
TEST(FontFitting, TheLeastWidthHoldsTheDigitsOfTheLeastHeight) {
    for (PressureUnit unit : PressureUnits) {
        QString widest = widestDifference(unit);
        SCOPED_TRACE(widest.toStdString());
        int digits = digitsForHeight(digitsFont(), BalanceWindow::LeastHeight);
        int least = leastWidth(digitsFont(), BalanceWindow::LeastHeight, widest);
        EXPECT_GE(digitsForWidth(digitsFont(), least, widest), digits);
        // Together with the line above this pins the exact boundary: a least width one pixel too
        // generous would already fail here.
        EXPECT_LT(digitsForWidth(digitsFont(), least - 1, widest), digits);
        EXPECT_LE(textWidth(digits, widest), least - 2 * SideRoom);
    }
}

// Fitted to a window, each label holds every text it may show, and the digits the room the
// window's width and height leave them.
TEST(FontFitting, EveryLabelHoldsEachOfItsTextsAtEverySize) {
    // The window is the parent of the labels and deletes them. It is never shown or resized, as
    // the fit takes its size as an argument.
    QWidget window;
    auto* digits = new BigDigitsLabel(QStringLiteral("digits"), &window);
    digits->setFont(digitsFont());
    auto* tolerance = new ValueLabel(QStringLiteral("tolerance"), &window);
    auto* sign = new StateSign(&window);
    auto* settled = new ValueLabel(QStringLiteral("settled"), &window);
    auto* cause = new ValueLabel(QStringLiteral("cause"), &window);
    auto* percent = new ValueLabel(QStringLiteral("percent"), &window);
    auto* holdMaximum = new ValueLabel(QStringLiteral("max"), &window);
    auto* holdMinimum = new ValueLabel(QStringLiteral("min"), &window);
    auto* rpm = new ValueLabel(QStringLiteral("rpm"), &window);
    // Filled by position, so the order here must follow the members of FittedLabels.
    const FittedLabels labels{digits,  tolerance,   sign,        settled, cause,
                              percent, holdMaximum, holdMinimum, rpm};
    const BalanceWords words;
    struct Shown {
        ValueLabel* label;
        std::vector<std::string> texts;
    };
    // Texts that do not depend on the unit. The digits and the two hold labels are checked apart,
    // because their widest text changes with it.
    const Shown shown[] = {
        {tolerance, {words.within, words.out, words.paused, words.noData}},
        {settled, {words.settled}},
        {cause, {words.notYet, words.portClosed, words.nothingReceived}},
        {percent, {"-888.8 %" + words.percentOf}},
        {rpm, {"88888 rpm"}},
    };
    for (PressureUnit unit : {PressureUnit::Pa, PressureUnit::kPa, PressureUnit::inHg}) {
        QString widest = widestDifference(unit);
        // The last size is taller than wide: a fifth of its height would be 240 pixels, with only
        // 800 across to hold the text. The same labels are fitted again for each size, so nothing
        // from an earlier fit may linger.
        for (QSize size :
             {QSize(995, 620), QSize(1366, 768), QSize(1920, 1080), QSize(800, 1200)}) {
            SCOPED_TRACE(widest.toStdString() + " in " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            fitFonts(labels, size, unit, words);
            EXPECT_LE(digits->width(), size.width() - 2 * SideRoom);
            EXPECT_GE(digits->width(), digits->fontMetrics().horizontalAdvance(widest));
            // The sign is a square whose side is the height of the tolerance label beside it.
            EXPECT_EQ(sign->size(), QSize(tolerance->height(), tolerance->height()));
            EXPECT_GE(holdMaximum->width(), holdMaximum->fontMetrics().horizontalAdvance(
                                                QStringLiteral("max ") + widest));
            EXPECT_GE(holdMinimum->width(), holdMinimum->fontMetrics().horizontalAdvance(
                                                QStringLiteral("min ") + widest));
            for (const Shown& label : shown) {
                for (const std::string& text : label.texts) {
                    // The metrics are read after the fit, so the width is compared with the font
                    // the label has now.
                    EXPECT_GE(label.label->width(), label.label->fontMetrics().horizontalAdvance(
                                                        QString::fromStdString(text)))
                        << text;
                }
            }
        }
    }
}
