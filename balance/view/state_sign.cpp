/*
 * Chooses a shape from the shown frame's state and paints it as strokes. display() keeps only the
 * shape and asks for a repaint when it differs; paintEvent draws from that shape alone, in the
 * largest centred square, so the sign follows the widget's size.
 */
#include "balance/view/state_sign.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "balance/view/balance_bar.h"

StateSign::Shape signShape(const ShownFrame& frame) {
    // There is no default case, so a compiler can warn when a new state is not handled.
    switch (frame.state()) {
        case ShownState::NoData:
            return StateSign::Shape::Cross;
        case ShownState::Starting:
            return StateSign::Shape::None;
        case ShownState::Within:
            return StateSign::Shape::Tick;
        case ShownState::Out:
            // L - P > 0: the left side is higher, and "L" is at the left of the bar.
            return frame.values.difference > 0 ? StateSign::Shape::TowardLeft
                                               : StateSign::Shape::TowardRight;
        case ShownState::Paused:
            return StateSign::Shape::Pause;
    }
    return StateSign::Shape::None;
}

StateSign::StateSign(QWidget* parent) : QWidget(parent) {
    // Clicks go through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StateSign::display(const ShownFrame& frame) {
    Shape shape = signShape(frame);
    if (shape != shape_) {
        shape_ = shape;
        update();
    }
}

void StateSign::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    double side = std::min(box.width(), box.height());
    box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // A seventh of the side, but at least 2 pixels. Half of it, about 0.07 of the side, fits in
    // the 0.1 that the shapes keep free at the edges.
    double stroke = std::max(2.0, side / 7);
    // Turns shares of the square into pixels: (0, 0) is the upper left corner, and y grows
    // downward.
    auto at = [&box](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    QPainterPath path;
    // Pause and Cross keep the palette's text colour, so they follow the theme.
    QColor color = palette().color(QPalette::WindowText);
    switch (shape_) {
        case Shape::None:
            return;
        case Shape::Tick:
            color = BalanceBar::WithinColor;
            path.moveTo(at(0.1, 0.55));
            path.lineTo(at(0.4, 0.85));
            path.lineTo(at(0.9, 0.15));
            break;
        case Shape::TowardLeft:
        case Shape::TowardRight: {
            color = BalanceBar::OutColor;
            bool left = shape_ == Shape::TowardLeft;
            // One arrow serves both sides: toward the right each x is mirrored, so the tip at 0.1
            // moves to 0.9.
            auto x = [left](double share) { return left ? share : 1 - share; };
            path.moveTo(at(x(0.95), 0.5));
            path.lineTo(at(x(0.1), 0.5));
            path.moveTo(at(x(0.45), 0.15));
            path.lineTo(at(x(0.1), 0.5));
            path.lineTo(at(x(0.45), 0.85));
            break;
        }
        case Shape::Pause:
            path.moveTo(at(0.3, 0.15));
            path.lineTo(at(0.3, 0.85));
            path.moveTo(at(0.7, 0.15));
            path.lineTo(at(0.7, 0.85));
            break;
        case Shape::Cross:
            path.moveTo(at(0.2, 0.2));
            path.lineTo(at(0.8, 0.8));
            path.moveTo(at(0.8, 0.2));
            path.lineTo(at(0.2, 0.8));
            break;
    }
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}
