#pragma once
// The centre-zero balance bar of L - P: zero in the middle, "L" at the left end and "P" at the
// right, the bar growing toward the side whose pressure is higher; the tolerance band around
// zero, the bar blue inside it and vermilion outside; the hold as two marks; all grey without a
// reading. To assistive tools it is the view's state in words: its value and text the live state,
// its description the state when it was last said or the bar took the focus.
#include <QPixmap>
#include <QWidget>

#include "balance/model/balance_model.h"

class BalanceBar : public QWidget {
    Q_OBJECT

public:
    explicit BalanceBar(QWidget* parent);
    // Repaints only when what it shows has changed.
    void display(const BalanceFrame& frame, PressureUnit unit);

    // What the bar is drawn with, for those who check it.
    QColor barColor() const;
    // Where the bar's free end is: negative toward "L" (left), positive toward "P" (right), as a
    // share of half the bar; nothing without a reading.
    std::optional<double> barEnd() const;

    // The state in words as shown now: the bar's accessible value and text.
    void setLiveState(const QString& sentence) { liveState_ = sentence; }
    const QString& liveState() const { return liveState_; }
    // The bar's description becomes the live state: what a screen reader reads with the bar's name
    // when the bar takes the focus, or when asked where it is.
    void describeState();

    static const QColor WithinColor;
    static const QColor OutColor;
    static const QColor NoReadingColor;

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct BackdropKey {
        QSize size;
        qreal ratio = 0;
        bool hasReading = false;
        double range = 0;
        double tolerance = 0;
        PressureUnit unit = PressureUnit::kPa;
        bool operator==(const BackdropKey&) const = default;
    };

    bool looksTheSame(const BalanceFrame& frame, PressureUnit unit) const;
    QRect changedArea(const BalanceFrame& before) const;
    BackdropKey backdropKey() const;
    void prepareBackdrop();
    double xOf(double difference, const QRect& area) const;
    void paintScale(QPainter& painter, const QRect& area) const;
    void paintHold(QPainter& painter, const QRect& area) const;

    BalanceFrame frame_;
    PressureUnit unit_ = PressureUnit::kPa;
    QPixmap backdrop_;
    BackdropKey backdropKey_;
    QRect area_;
    QString liveState_;
};
