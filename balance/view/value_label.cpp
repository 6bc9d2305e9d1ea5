/*
 * Labels for values that change many times a second, with their text readable by assistive tools.
 * BigDigitsLabel draws its text from cached pictures of single characters, which it drops when the
 * font or the palette changes. fitHeightTo measures the current font, so it has to be called again
 * after a font change.
 */
#include "balance/view/value_label.h"

#include <QEvent>
#include <QPainter>

#include "common/ui/accessible_factory.h"
#include "common/ui/read_only_text_accessible.h"

namespace {

class AccessibleValueLabel : public WholeTextAccessible {
public:
    explicit AccessibleValueLabel(ValueLabel* label) : WholeTextAccessible(label) {}

    // Reads the label's text when asked, so no copy can become stale.
    QString shown() const override { return static_cast<const QLabel*>(widget())->text(); }
};

}  // namespace

void installValueLabelAccessibility() {
    installAccessibleInterface<ValueLabel, AccessibleValueLabel>();
}

ValueLabel::ValueLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    installValueLabelAccessibility();
    // A name of its own also keeps a new text from being announced: values change many times a
    // second, and only a change of the tolerance state is announced.
    setAccessibleName(name);
}

void BigDigitsLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        glyphs_.clear();
    }
    ValueLabel::changeEvent(event);
}

// The reference points into the cache, which changeEvent clears, so it is to be used at once.
const QPixmap& BigDigitsLabel::glyph(QChar character) {
    auto found = glyphs_.find(character);
    if (found != glyphs_.end()) {
        return *found;
    }
    QFontMetrics metrics = fontMetrics();
    qreal ratio = devicePixelRatioF();
    QSize size(metrics.horizontalAdvance(character) + 2, metrics.height());
    // Sized in device pixels: 20 x 40 at a ratio of 2 becomes 40 x 80, still drawn as 20 x 40.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(0, metrics.ascent()), QString(character));
    return *glyphs_.insert(character, pixmap);
}

void BigDigitsLabel::fitHeightTo(const QString& widest) {
    QRect glyphs = fontMetrics().tightBoundingRect(widest + QStringLiteral("0123456789"));
    constexpr int Margin = 2;
    // The rectangle is relative to the baseline: a bottom of 4 puts the baseline 4 + 1 + 2 = 7
    // pixels above the label's lower edge.
    baselineFromBottom_ = glyphs.bottom() + 1 + Margin;
    setFixedHeight(glyphs.height() + 2 * Margin);
}

// Right-aligned, and as high as fitHeightTo puts it.
void BigDigitsLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFontMetrics metrics = fontMetrics();
    QString shown = text();
    int width = 0;
    for (QChar character : shown) {
        width += metrics.horizontalAdvance(character);
    }
    QRect area = contentsRect();
    int x = area.right() + 1 - width;
    int baseline =
        area.bottom() + 1 - (baselineFromBottom_ >= 0 ? baselineFromBottom_ : metrics.descent());
    // Each picture has its baseline one ascent below its top, so y may be negative; the blank part
    // above the digits then falls outside the label.
    int y = baseline - metrics.ascent();
    for (QChar character : shown) {
        painter.drawPixmap(x, y, glyph(character));
        x += metrics.horizontalAdvance(character);
    }
}
