#include "balance/view/balance_bar.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "balance/model/units.h"
#include "common/ui/accessible_factory.h"
#include "common/ui/read_only_text_accessible.h"

namespace {

// The bar's text and value are the live state; the role stays a plain part of the window, so
// that a screen reader reads the bar by its name and description rather than as a text.
class AccessibleBar : public WholeTextAccessible {
public:
    explicit AccessibleBar(BalanceBar* bar) : WholeTextAccessible(bar) {}

    QAccessible::Role role() const override { return QAccessible::Client; }
    QString shown() const override { return static_cast<const BalanceBar*>(widget())->liveState(); }
};

}  // namespace

// Blue and vermilion (Okabe and Ito's palette): told apart with every kind of colour vision.
const QColor BalanceBar::WithinColor(0, 114, 178);
const QColor BalanceBar::OutColor(213, 94, 0);
const QColor BalanceBar::NoReadingColor(150, 150, 150);

BalanceBar::BalanceBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the backdrop covers every pixel
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    installAccessibleInterface<BalanceBar, AccessibleBar>();
    setAccessibleName(tr("sloupec vyvážení"));
    setAccessibleDescription(tr("L vlevo, P vpravo, nula uprostřed"));
}

void BalanceBar::describeState() {
    if (!liveState_.isEmpty()) {
        setAccessibleDescription(liveState_);
    }
}

// The focus coming back finds the description up to date: it is what a screen reader reads then.
void BalanceBar::focusInEvent(QFocusEvent* event) {
    describeState();
    QWidget::focusInEvent(event);
}

// Repaints only when a pixel would change: the bar's end, a hold mark, the band, the colour.
bool BalanceBar::looksTheSame(const BalanceFrame& frame, PressureUnit unit) const {
    auto pixel = [this](double difference, double range) {
        return std::lround(std::clamp(-difference / range, -1.0, 1.0) * width());
    };
    auto holdPixel = [&](const std::optional<double>& held, double range) {
        return held ? pixel(*held, range) : std::numeric_limits<long>::min();
    };
    return frame.hasReading() == frame_.hasReading() && unit == unit_ &&
           frame.range == frame_.range && frame.tolerance == frame_.tolerance &&
           frame.withinTolerance == frame_.withinTolerance &&
           pixel(frame.difference, frame.range) == pixel(frame_.difference, frame_.range) &&
           holdPixel(frame.holdMinimum, frame.range) ==
               holdPixel(frame_.holdMinimum, frame_.range) &&
           holdPixel(frame.holdMaximum, frame.range) == holdPixel(frame_.holdMaximum, frame_.range);
}

void BalanceBar::display(const BalanceFrame& frame, PressureUnit unit) {
    if (looksTheSame(frame, unit)) {
        return;
    }
    const BalanceFrame before = frame_;
    frame_ = frame;
    unit_ = unit;
    update(changedArea(before));
}

// A bar end that moved on the backdrop last drawn repaints only the stretch between the two ends.
QRect BalanceBar::changedArea(const BalanceFrame& before) const {
    bool onlyTheEndMoved =
        !backdrop_.isNull() && backdropKey() == backdropKey_ && frame_.hasReading() &&
        before.withinTolerance == frame_.withinTolerance &&
        before.holdMinimum == frame_.holdMinimum && before.holdMaximum == frame_.holdMaximum;
    if (!onlyTheEndMoved) {
        return rect();
    }
    // The list form: the two-argument std::minmax would return references to the temporaries.
    auto [left, right] =
        std::minmax({xOf(before.difference, area_), xOf(frame_.difference, area_)});
    return QRect(static_cast<int>(left) - 2, area_.top(), static_cast<int>(right - left) + 5,
                 area_.height() + 1);
}

QColor BalanceBar::barColor() const {
    if (!frame_.hasReading()) {
        return NoReadingColor;
    }
    return frame_.withinTolerance ? WithinColor : OutColor;
}

std::optional<double> BalanceBar::barEnd() const {
    if (!frame_.hasReading()) {
        return std::nullopt;
    }
    return std::clamp(-frame_.difference / frame_.range, -1.0, 1.0);
}

// L - P > 0 (left higher) grows toward "L" on the left.
double BalanceBar::xOf(double difference, const QRect& area) const {
    double share = std::clamp(-difference / frame_.range, -1.0, 1.0);
    return area.center().x() + share * area.width() / 2.0;
}

BalanceBar::BackdropKey BalanceBar::backdropKey() const {
    return {size(),       devicePixelRatioF(), frame_.hasReading(),
            frame_.range, frame_.tolerance,    unit_};
}

// What changes only with the size, the range, the band, the unit or the reading's presence is
// drawn once into a pixmap: the face, the band, the frame, "L", "P" and the range's texts cost
// more to draw than the rest.
void BalanceBar::prepareBackdrop() {
    BackdropKey key = backdropKey();
    if (!backdrop_.isNull() && key == backdropKey_) {
        return;
    }
    backdropKey_ = key;
    const qreal ratio = key.ratio;
    backdrop_ = QPixmap(size() * ratio);
    backdrop_.setDevicePixelRatio(ratio);
    backdrop_.fill(palette().color(QPalette::Window));
    QPainter painter(&backdrop_);
    QFont font = painter.font();
    font.setPixelSize(std::clamp(height() / 4, 11, 48));
    font.setBold(true);
    painter.setFont(font);
    int sideWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("W")) * 2;
    area_ = rect().adjusted(sideWidth, 2, -sideWidth, -painter.fontMetrics().height() - 2);
    bool live = frame_.hasReading();
    painter.fillRect(area_, live ? QColor(250, 250, 250) : QColor(225, 225, 225));
    double bandLeft = xOf(frame_.tolerance, area_);
    double bandRight = xOf(-frame_.tolerance, area_);
    painter.fillRect(QRectF(bandLeft, area_.top(), bandRight - bandLeft, area_.height()),
                     live ? QColor(205, 228, 245) : QColor(205, 205, 205));
    paintScale(painter, area_);
}

void BalanceBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        backdrop_ = QPixmap();
    }
    QWidget::changeEvent(event);
}

void BalanceBar::paintEvent(QPaintEvent*) {
    prepareBackdrop();
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop_);
    if (frame_.hasReading()) {
        double end = xOf(frame_.difference, area_);
        double zero = area_.center().x();
        QRectF bar(std::min(zero, end), area_.top() + area_.height() * 0.2, std::abs(end - zero),
                   area_.height() * 0.6);
        painter.fillRect(bar, barColor());
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawLine(area_.center().x(), area_.top(), area_.center().x(), area_.bottom());
    }
    paintHold(painter, area_);
    emit painted();
}

void BalanceBar::paintHold(QPainter& painter, const QRect& area) const {
    painter.setPen(
        QPen(frame_.hasReading() ? palette().color(QPalette::WindowText) : NoReadingColor, 3));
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
        QPen(frame_.hasReading() ? palette().color(QPalette::WindowText) : NoReadingColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.drawLine(area.center().x(), area.top(), area.center().x(), area.bottom());
    QRect left(0, area.top(), area.left(), area.height());
    QRect right(area.right() + 1, area.top(), width() - area.right() - 1, area.height());
    painter.drawText(left, Qt::AlignCenter, tr("L", "the left side"));
    painter.drawText(right, Qt::AlignCenter, tr("P", "the right side"));
    QFont small = painter.font();
    small.setBold(false);
    small.setPixelSize(std::max(10, small.pixelSize() * 2 / 3));
    painter.setFont(small);
    QString range = QString::fromStdString(pressureText(frame_.range, unit_));
    QRect below(area.left(), area.bottom() + 2, area.width(), height() - area.bottom() - 2);
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, range);
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, range);
}
