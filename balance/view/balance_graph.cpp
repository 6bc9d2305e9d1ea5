#include "balance/view/balance_graph.h"

#include <algorithm>

#include "balance/model/units.h"
#include "balance/view/view_text.h"

namespace {

// A cosmetic pen is stroked by Qt's fast line drawing; a wide pen of any other kind is outlined
// as a polygon, at several times the cost.
QPen curvePen(const QColor& color, int width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

// As many ticks as fit the axis's height without their labels touching, up to QCustomPlot's
// usual five. QCustomPlot makes the step the range over the count rounded to 1, 2, 2.5 or 5
// times a power of ten, which is never less than two thirds of it.
int readableTickCount(int axisPixels, int labelPixels) {
    return std::clamp(2 * axisPixels / (3 * std::max(1, labelPixels)), 1, 5);
}

// The graph's value range around the values, never flat.
QCPRange paddedRange(double low, double high, double least) {
    double pad = std::max((high - low) * 0.1, least);
    return QCPRange(low - pad, high + pad);
}

}  // namespace

BalanceGraph::BalanceGraph(QWidget* parent) : QCustomPlot(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(tr("průběh L, P a rozdílu"));
    setNotAntialiasedElements(QCP::aeAll);  // cheaper, and sharp enough for lines
    setPlottingHint(QCP::phFastPolylines);
    // Nothing is drawn on the overlay: as a logical layer it shares the one paint buffer of the
    // others, which is then the only one cleared and copied at each replot.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    differenceRect_ = new QCPAxisRect(this);
    plotLayout()->addElement(1, 0, differenceRect_);
    // The legend in a row of its own above the curves, where it covers none of them.
    axisRect(0)->insetLayout()->take(legend);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactors({0.001, 1, 1});
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setBorderPen(Qt::NoPen);
    legend->setMargins(QMargins(0, 0, 0, 0));
    // Each panel is at least four and a half tick labels high: room for three ticks (see
    // readableTickCount), so that at least two of them are in its range. Above and below it
    // takes only the room its outermost tick labels stick out by.
    int tickLine = QFontMetrics(yAxis->tickLabelFont()).height();
    for (QCPAxisRect* panel : {axisRect(0), differenceRect_}) {
        panel->setMinimumSize(50, (tickLine * 9 + 1) / 2);
        panel->setMinimumMargins(QMargins(15, tickLine / 2 + 1, 15, tickLine / 2 + 1));
    }
    connect(this, &QCustomPlot::afterLayout, this, &BalanceGraph::fitTicks);
    auto* margins = new QCPMarginGroup(this);
    axisRect(0)->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    differenceRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    xAxis->setTickLabels(false);
    QCPAxis* time = differenceRect_->axis(QCPAxis::atBottom);
    QCPAxis* difference = differenceRect_->axis(QCPAxis::atLeft);
    time->setLabel(tr("čas [s]"));
    difference->grid()->setZeroLinePen(QPen(Qt::black, 1));
    connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), xAxis,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    leftGraph_ = addGraph(xAxis, yAxis);
    leftGraph_->setName(tr("L", "the left side"));
    leftGraph_->setPen(curvePen(QColor(0, 90, 200), 2));
    rightGraph_ = addGraph(xAxis, yAxis);
    rightGraph_->setName(tr("P", "the right side"));
    rightGraph_->setPen(curvePen(QColor(200, 30, 30), 2));
    rpmGraph_ = addGraph(xAxis, yAxis2);
    rpmGraph_->setName(tr("otáčky"));
    rpmGraph_->setPen(curvePen(QColor(120, 120, 120), 1));
    yAxis2->setLabel(tr("otáčky [rpm]"));
    differenceGraph_ = addGraph(time, difference);
    differenceGraph_->setName(tr("L - P"));
    differenceGraph_->setPen(curvePen(QColor(0, 130, 0), 2));
    legend->setVisible(true);
    legend->setBrush(Qt::NoBrush);
    toleranceBand_ = new QCPItemRect(this);
    toleranceBand_->setLayer(QStringLiteral("background"));
    toleranceBand_->setClipAxisRect(differenceRect_);
    toleranceBand_->setPen(Qt::NoPen);
    toleranceBand_->setBrush(QColor(205, 228, 245));  // as the band of the bar
    for (QCPItemPosition* corner : {toleranceBand_->topLeft, toleranceBand_->bottomRight}) {
        corner->setAxes(time, difference);
        corner->setAxisRect(differenceRect_);
        corner->setTypeX(QCPItemPosition::ptAxisRectRatio);
        corner->setTypeY(QCPItemPosition::ptPlotCoords);
    }
}

// The ticks of each value axis as its panel is now laid out; where that changes their count,
// they are made and laid out anew before they are drawn (only the panels' widths can change).
void BalanceGraph::fitTicks() {
    bool changed = false;
    for (QCPAxisRect* panel : axisRects()) {
        for (QCPAxis* axis : panel->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
            int count =
                readableTickCount(panel->height(), QFontMetrics(axis->tickLabelFont()).height());
            if (axis->ticker()->tickCount() != count) {
                axis->ticker()->setTickCount(count);
                changed = true;
            }
        }
    }
    if (changed) {
        for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins,
                           QCPLayoutElement::upLayout}) {
            plotLayout()->update(phase);
        }
    }
}

void BalanceGraph::showSettings(const BalanceSettings& settings) {
    rpmGraph_->setVisible(settings.showRpm);
    yAxis2->setVisible(settings.showRpm);
    if (settings.showRpm) {
        rpmGraph_->addToLegend();
    } else {
        rpmGraph_->removeFromLegend();
    }
    QString pressureUnit = qText(unitName(settings.unit));
    yAxis->setLabel(tr("tlak [%1]").arg(pressureUnit));
    differenceRect_->axis(QCPAxis::atLeft)->setLabel(tr("L - P [%1]").arg(pressureUnit));
}

void BalanceGraph::addNewSamples(const SampleHistory& history, PressureUnit unit, double now) {
    uint64_t fresh = history.added() - drawnEntries_;
    if (fresh > history.size()) {
        rebuild(history, unit, now);
        return;
    }
    double perUnit = pascalsPer(unit);
    for (std::size_t i = history.size() - fresh; i < history.size(); ++i) {
        const BalanceSample& sample = history.at(i);
        leftGraph_->addData(sample.time, sample.left / perUnit);
        rightGraph_->addData(sample.time, sample.right / perUnit);
        differenceGraph_->addData(sample.time, sample.difference() / perUnit);
        rpmGraph_->addData(sample.time, sample.rpm);
    }
    drawnEntries_ = history.added();
    // The graph keeps what the history keeps, so that a longer span shows it at once.
    double oldest = history.size() > 0 ? history.at(0).time : now;
    for (QCPGraph* curve : {leftGraph_, rightGraph_, differenceGraph_, rpmGraph_}) {
        curve->data()->removeBefore(oldest);
    }
}

void BalanceGraph::rebuild(const SampleHistory& history, PressureUnit unit, double now) {
    for (QCPGraph* curve : {leftGraph_, rightGraph_, differenceGraph_, rpmGraph_}) {
        curve->data()->clear();
    }
    drawnEntries_ = history.added() - history.size();
    addNewSamples(history, unit, now);
}

void BalanceGraph::setRanges(const SampleHistory& history, const BalanceSettings& settings,
                             double now) {
    // Seconds since the view was opened; the graph fills from the left, then rolls.
    double from = std::max(0.0, now - settings.spanSeconds);
    differenceRect_->axis(QCPAxis::atBottom)->setRange(from, from + settings.spanSeconds);
    HistoryExtent extent = extentBetween(history, from, now);
    double perUnit = pascalsPer(settings.unit);
    double least = 100 / perUnit;
    if (extent.any) {
        yAxis->setRange(
            paddedRange(extent.lowestPressure / perUnit, extent.highestPressure / perUnit, least));
        yAxis2->setRange(0, std::max(1000.0, extent.highestRpm * 1.1));
    }
    // The tolerance band takes at most the middle half of the L - P graph.
    double difference = std::max(extent.largestDifference * 1.1, 2 * settings.tolerancePascals);
    differenceRect_->axis(QCPAxis::atLeft)->setRange(-difference / perUnit, difference / perUnit);
    toleranceBand_->topLeft->setCoords(0, settings.tolerancePascals / perUnit);
    toleranceBand_->bottomRight->setCoords(1, -settings.tolerancePascals / perUnit);
}
