#include "balance/view/font_fitting.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <initializer_list>
#include <string>

#include "balance/view/state_sign.h"
#include "balance/view/value_label.h"
#include "balance/view/view_text.h"

namespace {

void setFontPixels(QWidget* widget, int pixels, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    widget->setFont(font);
}

QStringList utf8Texts(std::initializer_list<std::string> texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

QString widestDifference(PressureUnit unit) {
    return qText(pressureText(-99999, unit));
}

int digitsForHeight(const QFont& digits, int windowHeight) {
    QFont font = bold(digits);
    auto digitHeight = [&font](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).tightBoundingRect(QStringLiteral("0")).height();
    };
    int wanted = (windowHeight + DigitsPartsOfHeight - 1) / DigitsPartsOfHeight;
    int pixels = std::max(12, wanted * 100 / std::max(1, digitHeight(100)));
    while (digitHeight(pixels) < wanted) {
        ++pixels;
    }
    return pixels;
}

int digitsForWidth(const QFont& digits, int windowWidth, const QString& widest) {
    QFont font = bold(digits);
    font.setPixelSize(100);
    const int room = windowWidth - 2 * SideRoom;
    double advance = QFontMetricsF(font).horizontalAdvance(widest) + 4;
    int pixels = static_cast<int>(room * 100 / advance);
    // A face's advances are rounded at each size (hinted), so the scaled ones may be a pixel short.
    for (; pixels > 12; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(widest) + 4 <= room) {
            break;
        }
    }
    return std::max(12, pixels);
}

int leastWidth(const QFont& digits, int windowHeight, const QString& widest) {
    QFont font = bold(digits);
    int pixels = digitsForHeight(digits, windowHeight);
    font.setPixelSize(pixels);
    int width = QFontMetrics(font).horizontalAdvance(widest) + 4 + 2 * SideRoom;
    while (digitsForWidth(digits, width, widest) < pixels) {  // it scales the metrics, which round
        ++width;
    }
    return width;
}

int pixelsWithin(QFont font, int pixels, const QStringList& texts, int room) {
    for (; pixels > 10; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
                return metrics.horizontalAdvance(text) + 4 <= room;
            })) {
            break;
        }
    }
    return pixels;
}

void fitLabel(QLabel* label, int pixels, bool bold, const QStringList& texts) {
    setFontPixels(label, pixels, bold);
    // A QLabel's size hint is no less than its minimum size: fitted larger, it would never shrink.
    label->setMinimumSize(0, 0);
    QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    label->setFixedSize(widest + 4, std::max(metrics.height(), label->minimumSizeHint().height()));
}

// The digits grow with the window, their height a fifth of the window's (at full screen on 1080
// lines 216 px high, readable from a few metres), as far as the width lets the widest text of the
// unit fit; the state as large as the room beside the sign allows; each label has room for its
// widest text.
void fitFonts(const FittedLabels& labels, QSize window, PressureUnit unit,
              const BalanceWords& words) {
    QString widest = widestDifference(unit);
    QFont digitsFont = labels.difference->font();
    int digits = std::min(digitsForHeight(digitsFont, window.height()),
                          digitsForWidth(digitsFont, window.width(), widest));
    fitLabel(labels.difference, digits, true, {widest});
    labels.difference->fitHeightTo(widest);
    int state = std::max(14, digits * 3 / 10);
    fitLabel(labels.tolerance, state, true,
             utf8Texts({words.within, words.out, words.paused, words.noData}));
    labels.sign->setFixedSize(labels.tolerance->height(), labels.tolerance->height());
    fitLabel(labels.cause, state / 2, false,
             utf8Texts({words.notYet, words.portClosed, words.nothingReceived}));
    // The settled and the unsteady mark share the room of the cause beside the state: the longer
    // unsteady text is drawn smaller rather than widening the window.
    fitLabel(labels.settled, state * 3 / 4, true, utf8Texts({words.settled}));
    const QStringList marks = utf8Texts({words.settled, words.unsteady});
    const int room = std::max(labels.cause->width(), labels.settled->width());
    fitLabel(labels.settled, pixelsWithin(labels.settled->font(), state * 3 / 4, marks, room), true,
             marks);
    int small = std::max(12, digits / 7);
    fitLabel(labels.percent, small, true,
             {QStringLiteral("-888.8 %") + QString::fromStdString(words.percentOf)});
    fitLabel(labels.holdMaximum, small, false, {QStringLiteral("max ") + widest});
    fitLabel(labels.holdMinimum, small, false, {QStringLiteral("min ") + widest});
    fitLabel(labels.rpm, small, false, {QStringLiteral("88888 rpm")});
}
