#pragma once
// The sign beside the state, so that the state reads without its colour: a tick in tolerance, an
// arrow toward the higher side out of it, two bars while paused, a cross without data; in the
// bar's colours.
#include <QWidget>

#include "balance/model/balance_text.h"

class StateSign : public QWidget {
    Q_OBJECT

public:
    enum class Shape { None, Tick, TowardLeft, TowardRight, Pause, Cross };

    explicit StateSign(QWidget* parent);
    // Repaints only when the shape changes.
    void display(const ShownFrame& frame);
    Shape shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_ = Shape::None;
};

// The shape for a frame: out of tolerance the arrow points to the side whose pressure is higher.
StateSign::Shape signShape(const ShownFrame& frame);
