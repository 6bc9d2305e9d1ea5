/*
 * Draws a pressure difference as a bar growing from a centre line, over a tolerance band, with
 * marks for the held extremes and a scale below. display() stores the frame and unit and requests
 * a repaint only when the picture would differ; paintEvent() then draws from that stored state
 * alone, back to front. Positions are the negated difference divided by the frame's range, clamped
 * to one half of the drawing area, so the range must be positive even in a frame without a
 * reading.
 */
#include "balance/balance_bar.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "balance/units.h"

const QColor BalanceBar::WithinColor(0, 170, 0);
const QColor BalanceBar::OutColor(230, 120, 0);
const QColor BalanceBar::NoReadingColor(150, 150, 150);

BalanceBar::BalanceBar(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(QString::fromUtf8("sloupec vyvážení"));
    setAccessibleDescription(QString::fromUtf8("L vlevo, P vpravo, nula uprostřed"));
}

// Repaints only when a pixel would change: the bar's end, a hold mark, the band, the colour.
bool BalanceBar::looksTheSame(const BalanceFrame& frame, PressureUnit unit) const {
    // Counts over the full widget width, while xOf() spreads the same share over half of a
    // narrower area, so one step is finer than a drawn pixel. At width 400 and range 100, 25 and
    // 25.1 both give -100 and cause no repaint; 25.2 gives -101.
    auto pixel = [this](double difference, double range) {
        return std::lround(std::clamp(-difference / range, -1.0, 1.0) * width());
    };
    auto holdPixel = [&](const std::optional<double>& held, double range) {
        // An absent mark gets a number no real position reaches, so its appearing or vanishing
        // counts as a change.
        return held ? pixel(*held, range) : std::numeric_limits<long>::min();
    };
    return frame.hasReading == frame_.hasReading && unit == unit_ && frame.range == frame_.range &&
           frame.tolerance == frame_.tolerance && frame.withinTolerance == frame_.withinTolerance &&
           pixel(frame.difference, frame.range) == pixel(frame_.difference, frame_.range) &&
           holdPixel(frame.holdMinimum, frame.range) ==
               holdPixel(frame_.holdMinimum, frame_.range) &&
           holdPixel(frame.holdMaximum, frame.range) == holdPixel(frame_.holdMaximum, frame_.range);
}

void BalanceBar::display(const BalanceFrame& frame, PressureUnit unit) {
    if (looksTheSame(frame, unit)) {
        return;
    }
    frame_ = frame;
    unit_ = unit;
    update();
}

QColor BalanceBar::barColor() const {
    if (!frame_.hasReading) {
        return NoReadingColor;
    }
    return frame_.withinTolerance ? WithinColor : OutColor;
}

// The bar's end as a share of its half: -1 is the far left, 1 the far right, and empty means no
// reading.
std::optional<double> BalanceBar::barEnd() const {
    if (!frame_.hasReading) {
        return std::nullopt;
    }
    return std::clamp(-frame_.difference / frame_.range, -1.0, 1.0);
}

// L - P > 0 (left higher) grows toward "L" on the left.
double BalanceBar::xOf(double difference, const QRect& area) const {
    // With the centre at 200, width 300 and range 100, a difference of 50 gives -0.5 and x = 125;
    // 250 is clamped to -1 and stops at 50.
    double share = std::clamp(-difference / frame_.range, -1.0, 1.0);
    return area.center().x() + share * area.width() / 2.0;
}

void BalanceBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = painter.font();
    // A quarter of the height: 12 at the minimum height of 48, capped at 48 from 192 upward.
    font.setPixelSize(std::clamp(height() / 4, 11, 48));
    font.setBold(true);
    painter.setFont(font);
    int sideWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("W")) * 2;
    QRect area = rect().adjusted(sideWidth, 2, -sideWidth, -painter.fontMetrics().height() - 2);
    bool live = frame_.hasReading;
    painter.fillRect(area, live ? QColor(250, 250, 250) : QColor(225, 225, 225));
    // The positive tolerance is the left edge because xOf() negates; a tolerance beyond the range
    // fills the whole area.
    double bandLeft = xOf(frame_.tolerance, area);
    double bandRight = xOf(-frame_.tolerance, area);
    painter.fillRect(QRectF(bandLeft, area.top(), bandRight - bandLeft, area.height()),
                     live ? QColor(200, 240, 200) : QColor(205, 205, 205));
    if (live) {
        double end = xOf(frame_.difference, area);
        double zero = area.center().x();
        QRectF bar(std::min(zero, end), area.top() + area.height() * 0.2, std::abs(end - zero),
                   area.height() * 0.6);
        painter.fillRect(bar, barColor());
    }
    paintHold(painter, area);
    paintScale(painter, area);
    emit painted();
}

void BalanceBar::paintHold(QPainter& painter, const QRect& area) const {
    painter.setPen(QPen(frame_.hasReading ? QColor(0, 70, 200) : NoReadingColor, 3));
    for (const std::optional<double>& held : {frame_.holdMinimum, frame_.holdMaximum}) {
        if (held) {
            double x = xOf(*held, area);
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.top() + area.height() * 0.3));
            painter.drawLine(QPointF(x, area.bottom() - area.height() * 0.3),
                             QPointF(x, area.bottom()));
        }
    }
}

void BalanceBar::paintScale(QPainter& painter, const QRect& area) const {
    painter.setPen(
        QPen(frame_.hasReading ? palette().color(QPalette::WindowText) : NoReadingColor, 1));
    // Without a brush the frame is only outlined and leaves the bar and marks visible.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.drawLine(area.center().x(), area.top(), area.center().x(), area.bottom());
    QRect left(0, area.top(), area.left(), area.height());
    // QRect::right() is the last column inside the area, hence the one added here and taken off
    // the width.
    QRect right(area.right() + 1, area.top(), width() - area.right() - 1, area.height());
    painter.drawText(left, Qt::AlignCenter, QStringLiteral("L"));
    painter.drawText(right, Qt::AlignCenter, QStringLiteral("P"));
    QFont small = painter.font();
    small.setBold(false);
    // Set after L and P are drawn, as they need the larger bold font; 12 would shrink to 8 and is
    // held at 10.
    small.setPixelSize(std::max(10, small.pixelSize() * 2 / 3));
    painter.setFont(small);
    QString range = QString::fromStdString(pressureText(frame_.range, unit_));
    QRect below(area.left(), area.bottom() + 2, area.width(), height() - area.bottom() - 2);
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, range);
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, range);
}
