#include "balance/balance_window.h"

#include <qcustomplot.h>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "balance/balance_settings.h"
#include "balance/balance_text.h"
#include "balance/units.h"
#include "link/announcement.h"

namespace {

QPointer<BalanceWindow> Opened;

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString unitSuffix(PressureUnit unit) {
    return QStringLiteral(" ") + qText(unitName(unit));
}

QLabel* caption(const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString::fromUtf8(text).remove(QLatin1Char('&')));
    return label;
}

void setFontPixels(QWidget* widget, int pixels, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    widget->setFont(font);
}

// A label of a fixed size, room for its widest text: a new text then repaints only the label,
// where a label free to grow would have the whole window laid out anew for each value.
void fitLabel(QLabel* label, int pixels, bool bold, const QString& widest) {
    setFontPixels(label, pixels, bold);
    QFontMetrics metrics = label->fontMetrics();
    label->setFixedSize(metrics.horizontalAdvance(widest) + 4, metrics.height());
}

void setText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

// A cosmetic pen is stroked by Qt's fast line drawing; a wide pen of any other kind is outlined
// as a polygon, at several times the cost.
QPen curvePen(const QColor& color, int width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

// The graph's value range around the values, never flat.
QCPRange paddedRange(double low, double high, double least) {
    double pad = std::max((high - low) * 0.1, least);
    return QCPRange(low - pad, high + pad);
}

}  // namespace

BalanceWindow::BalanceWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), model_(loadBalanceSettings()), opened_(Clock::now()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(BalanceWindowTitle));
    setMinimumSize(480, 360);
    createDisplay();
    createGraph();
    createControls();
    createShortcuts();
    showSettings();
    resize(720, 540);
    if (!restoreGeometry(loadBalanceGeometry())) {
        placeBeside(owner);
    }
    frameTimer_.setInterval(3 * 1000 / (2 * FramesPerSecond));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &BalanceWindow::drawFrame);
    connect(bar, &BalanceBar::painted, this, [this] { emit frameShown(readingsInBar_); });
    RegisteredReadingObserver = this;
    drawFrame();
}

BalanceWindow::~BalanceWindow() {
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
}

// First opened, the view goes to the right of the main window where the screen has room for it,
// so that both are seen at once.
void BalanceWindow::placeBeside(QWidget* owner) {
    if (owner == nullptr || owner->screen() == nullptr) {
        return;
    }
    QRect screen = owner->screen()->availableGeometry();
    QPoint place = owner->frameGeometry().topRight() + QPoint(8, 0);
    if (screen.contains(QRect(place, frameGeometry().size()))) {
        move(place);
    }
}

void BalanceWindow::createDisplay() {
    bar = new BalanceBar(this);
    differenceDigits = new BigDigitsLabel(QString::fromUtf8("rozdíl L - P"), this);
    percentDigits = new ValueLabel(QString::fromUtf8("rozdíl v procentech průměru"), this);
    toleranceMark = new ValueLabel(QString::fromUtf8("tolerance"), this);
    settledMark = new ValueLabel(QString::fromUtf8("ustálení"), this);
    holdMinimum = new ValueLabel(QString::fromUtf8("minimum rozdílu"), this);
    holdMaximum = new ValueLabel(QString::fromUtf8("maximum rozdílu"), this);
    QPalette settledLook = settledMark->palette();
    settledLook.setColor(QPalette::WindowText, BalanceBar::WithinColor);
    settledMark->setPalette(settledLook);
}

void BalanceWindow::createGraph() {
    graph = new QCustomPlot(this);
    graph->setAccessibleName(QString::fromUtf8("průběh L, P a rozdílu"));
    graph->setNotAntialiasedElements(QCP::aeAll);  // cheaper, and sharp enough for lines
    graph->setPlottingHint(QCP::phFastPolylines);
    // Nothing is drawn on the overlay: as a logical layer it shares the one paint buffer of the
    // others, which is then the only one cleared and copied at each replot.
    graph->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    differenceRect_ = new QCPAxisRect(graph);
    graph->plotLayout()->addElement(1, 0, differenceRect_);
    graph->plotLayout()->setRowStretchFactor(1, 0.6);
    auto* margins = new QCPMarginGroup(graph);
    graph->axisRect(0)->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    differenceRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    graph->xAxis->setTickLabels(false);
    QCPAxis* time = differenceRect_->axis(QCPAxis::atBottom);
    QCPAxis* difference = differenceRect_->axis(QCPAxis::atLeft);
    time->setLabel(QString::fromUtf8("čas [s]"));
    difference->grid()->setZeroLinePen(QPen(Qt::black, 1));
    connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), graph->xAxis,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    leftGraph_ = graph->addGraph(graph->xAxis, graph->yAxis);
    leftGraph_->setName(QStringLiteral("L"));
    leftGraph_->setPen(curvePen(QColor(0, 90, 200), 2));
    rightGraph_ = graph->addGraph(graph->xAxis, graph->yAxis);
    rightGraph_->setName(QStringLiteral("P"));
    rightGraph_->setPen(curvePen(QColor(200, 30, 30), 2));
    rpmGraph_ = graph->addGraph(graph->xAxis, graph->yAxis2);
    rpmGraph_->setName(QString::fromUtf8("otáčky"));
    rpmGraph_->setPen(curvePen(QColor(120, 120, 120), 1));
    graph->yAxis2->setLabel(QString::fromUtf8("otáčky [rpm]"));
    differenceGraph_ = graph->addGraph(time, difference);
    differenceGraph_->setName(QStringLiteral("L - P"));
    differenceGraph_->setPen(curvePen(QColor(0, 130, 0), 2));
    graph->legend->setVisible(true);
    graph->legend->setBrush(QColor(255, 255, 255, 190));  // the curves show through
    graph->axisRect(0)->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
}

void BalanceWindow::createControls() {
    damping = new QDoubleSpinBox(this);
    damping->setRange(0, MostDampingSeconds);
    damping->setSingleStep(0.1);
    damping->setDecimals(1);
    damping->setSuffix(QStringLiteral(" s"));
    damping->setSpecialValueText(QString::fromUtf8("vypnuto"));
    span = new QComboBox(this);
    for (int seconds : GraphSpans) {
        span->addItem(QString::number(seconds) + QStringLiteral(" s"), seconds);
    }
    unit = new QComboBox(this);
    for (PressureUnit choice : PressureUnits) {
        unit->addItem(qText(unitChoiceName(choice)), static_cast<int>(choice));
    }
    tolerance = new QDoubleSpinBox(this);
    settleTime = new QDoubleSpinBox(this);
    settleTime->setRange(LeastSettleSeconds, MostSettleSeconds);
    settleTime->setSingleStep(0.5);
    settleTime->setDecimals(1);
    settleTime->setSuffix(QStringLiteral(" s"));
    // A typed value counts once it is entered, not at each key.
    for (QDoubleSpinBox* box : {damping, tolerance, settleTime}) {
        box->setKeyboardTracking(false);
    }
    rpmCurve = new QCheckBox(QString::fromUtf8("&otáčky v grafu"), this);
    resetButton = new QPushButton(QStringLiteral("Reset"), this);
    resetButton->setToolTip(QString::fromUtf8("Vynuluje min/max a tlumení (R)"));
    pauseButton = new QPushButton(QStringLiteral("Pozastavit"), this);
    pauseButton->setCheckable(true);
    pauseButton->setToolTip(
        QString::fromUtf8("Zastaví pohyb zobrazení; příjem i záznam běží dál (mezerník)"));

    auto* controls = new QGridLayout;
    controls->addWidget(caption("&tlumení", damping), 0, 0);
    controls->addWidget(damping, 0, 1);
    controls->addWidget(caption("&jednotka", unit), 0, 2);
    controls->addWidget(unit, 0, 3);
    controls->addWidget(caption("to&lerance", tolerance), 0, 4);
    controls->addWidget(tolerance, 0, 5);
    controls->addWidget(caption("&graf", span), 1, 0);
    controls->addWidget(span, 1, 1);
    controls->addWidget(caption("&ustálení po", settleTime), 1, 2);
    controls->addWidget(settleTime, 1, 3);
    controls->addWidget(rpmCurve, 1, 4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addWidget(pauseButton);
    controls->addLayout(buttons, 0, 6, 2, 1);

    auto* marks = new QVBoxLayout;
    for (ValueLabel* mark : {percentDigits, toleranceMark, settledMark, holdMaximum, holdMinimum}) {
        marks->addWidget(mark);
    }
    auto* readout = new QHBoxLayout;
    readout->addStretch(1);
    readout->addWidget(differenceDigits);
    readout->addLayout(marks);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar, 2);
    layout->addLayout(readout, 3);
    layout->addWidget(graph, 6);
    layout->addLayout(controls);

    connect(damping, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseSettings);
    connect(tolerance, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseTolerance);
    connect(settleTime, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseSettings);
    connect(span, &QComboBox::currentIndexChanged, this, &BalanceWindow::chooseSettings);
    connect(unit, &QComboBox::currentIndexChanged, this, &BalanceWindow::chooseSettings);
    connect(rpmCurve, &QCheckBox::toggled, this, &BalanceWindow::chooseSettings);
    connect(resetButton, &QPushButton::clicked, this, &BalanceWindow::reset);
    connect(pauseButton, &QPushButton::toggled, this, &BalanceWindow::togglePaused);
}

void BalanceWindow::createShortcuts() {
    auto shortcut = [this](QKeySequence keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_R), &BalanceWindow::reset);
    shortcut(QKeySequence(Qt::Key_Space), [this] { pauseButton->toggle(); });
    shortcut(QKeySequence(Qt::Key_F11), &BalanceWindow::toggleFullScreen);
    shortcut(QKeySequence(Qt::Key_Escape), &QWidget::close);
}

// The controls show the model's settings; setting them does not count as a choice.
void BalanceWindow::showSettings() {
    const BalanceSettings& settings = model_.settings();
    QSignalBlocker blockDamping(damping), blockSpan(span), blockUnit(unit), blockSettle(settleTime),
        blockRpm(rpmCurve);
    damping->setValue(settings.dampingSeconds);
    span->setCurrentIndex(span->findData(settings.spanSeconds));
    unit->setCurrentIndex(unit->findData(static_cast<int>(settings.unit)));
    settleTime->setValue(settings.settleSeconds);
    rpmCurve->setChecked(settings.showRpm);
    showToleranceControl();
    rpmGraph_->setVisible(settings.showRpm);
    graph->yAxis2->setVisible(settings.showRpm);
    if (settings.showRpm) {
        rpmGraph_->addToLegend();
    } else {
        rpmGraph_->removeFromLegend();
    }
    QString pressureUnit = qText(unitName(settings.unit));
    graph->yAxis->setLabel(QString::fromUtf8("tlak [%1]").arg(pressureUnit));
    differenceRect_->axis(QCPAxis::atLeft)
        ->setLabel(QStringLiteral("L - P [%1]").arg(pressureUnit));
}

// The tolerance in the chosen unit, in steps of about 50 Pa.
void BalanceWindow::showToleranceControl() {
    const BalanceSettings& settings = model_.settings();
    QSignalBlocker block(tolerance);
    int decimals = unitDecimals(settings.unit);
    double finest = std::pow(10.0, -decimals);
    double step = std::round(fromPascals(50, settings.unit) / finest) * finest;
    tolerance->setDecimals(decimals);
    tolerance->setRange(fromPascals(LeastTolerancePascals, settings.unit),
                        fromPascals(MostTolerancePascals, settings.unit));
    tolerance->setSingleStep(std::max(step, finest));
    tolerance->setSuffix(unitSuffix(settings.unit));
    tolerance->setValue(fromPascals(settings.tolerancePascals, settings.unit));
}

void BalanceWindow::chooseSettings() {
    BalanceSettings chosen = model_.settings();
    chosen.dampingSeconds = damping->value();
    chosen.spanSeconds = span->currentData().toInt();
    chosen.unit = static_cast<PressureUnit>(unit->currentData().toInt());
    chosen.settleSeconds = settleTime->value();
    chosen.showRpm = rpmCurve->isChecked();
    applySettings(chosen);
}

// Only a change of its own sets the tolerance: shown rounded in the unit, it stays as it was
// when other choices change.
void BalanceWindow::chooseTolerance() {
    BalanceSettings chosen = model_.settings();
    chosen.tolerancePascals = toPascals(tolerance->value(), chosen.unit);
    applySettings(chosen);
}

void BalanceWindow::applySettings(const BalanceSettings& chosen) {
    PressureUnit formerUnit = model_.settings().unit;
    model_.setSettings(chosen);
    saveBalanceSettings(model_.settings());
    showSettings();
    if (chosen.unit != formerUnit) {
        rebuildGraph();
    }
    redraw_ = true;
}

void BalanceWindow::reset() {
    model_.reset();
    redraw_ = true;
}

void BalanceWindow::togglePaused(bool paused) {
    pauseButton->setText(paused ? QString::fromUtf8("Pokračovat") : QStringLiteral("Pozastavit"));
    redraw_ = true;
    updateTimer();
}

void BalanceWindow::toggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
    }
}

void BalanceWindow::readingDecoded(const Reading& reading) {
    double now = secondsNow();
    model_.addReading(now, reading.pressureLeft, reading.pressureRight, reading.rpm);
    // A frame that is due is drawn in the wake-up that brought the reading, which spares the
    // frame timer's own; the timer, set to half a frame later, draws only when readings pause
    // (and while a flood of readings keeps it from firing, frames still come from here).
    if (repainting() && now - lastDrawn_ >= 1.0 / FramesPerSecond) {
        drawFrame();
        frameTimer_.start();
    }
}

void BalanceWindow::readingsBlanked() {
    model_.noReading(secondsNow());
}

double BalanceWindow::secondsNow() const {
    return std::chrono::duration<double>(Clock::now() - opened_).count();
}

void BalanceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw_ = true;
    updateTimer();
}

void BalanceWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void BalanceWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        redraw_ = true;
        updateTimer();
    }
}

void BalanceWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitFonts();
}

// Closed, it takes no more readings and is no longer the open view, though Qt deletes it a moment
// later: an open in between makes a new one.
void BalanceWindow::closeEvent(QCloseEvent* event) {
    saveBalanceGeometry(saveGeometry());
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
    if (Opened == this) {
        Opened = nullptr;
    }
    QWidget::closeEvent(event);
}

// The digits grow with the window: at full screen on 1080 lines about 170 px high, readable from
// a few metres; each label has room for its widest text.
void BalanceWindow::fitFonts() {
    int digits = std::clamp(std::min(height() * 16 / 100, width() * 9 / 100), 28, 400);
    fitLabel(differenceDigits, digits, true, QStringLiteral("-888.88 mmHg"));
    fitLabel(percentDigits, digits * 2 / 5, true, QStringLiteral("-888.8 %"));
    fitLabel(toleranceMark, std::max(13, digits / 4), true, QString::fromUtf8(OutOfToleranceText));
    fitLabel(settledMark, std::max(13, digits / 4), true, QString::fromUtf8(SettledText));
    fitLabel(holdMinimum, std::max(12, digits / 5), false, QStringLiteral("min -888.88 mmHg"));
    fitLabel(holdMaximum, std::max(12, digits / 5), false, QStringLiteral("max -888.88 mmHg"));
}

void BalanceWindow::updateTimer() {
    bool drawn = isVisible() && !isMinimized() && !paused();
    if (drawn && !frameTimer_.isActive()) {
        frameTimer_.start();
    } else if (!drawn) {
        frameTimer_.stop();
    }
}

// One frame: the bar and the marks, and GraphsPerSecond times a second the values and the graph,
// from the model as it is now. Skipped while nothing new has come, except every QuietFrameSeconds
// so that the graph moves on, and when the values and the graph are due to catch up with the bar.
void BalanceWindow::drawFrame() {
    double now = secondsNow();
    bool fresh = model_.history().added() != drawnEntries_;
    bool graphDue = now - lastGraphDrawn_ >= 1.0 / GraphsPerSecond;
    if (!fresh && !redraw_ && !(graphDue && graphBehind_) && now - lastDrawn_ < QuietFrameSeconds) {
        return;
    }
    graphDirty_ = graphDirty_ || redraw_;
    redraw_ = false;
    lastDrawn_ = now;
    ++frames_;
    readingsInBar_ = model_.readings();
    bar->display(model_.frame(), model_.settings().unit);
    showMarks();  // every frame: a mark goes out with the bar, and redraws only when it does
    addNewSamplesToGraph(now);
    if (!graphDue && !graphDirty_) {
        graphBehind_ = true;
        return;
    }
    graphDirty_ = false;
    graphBehind_ = false;
    lastGraphDrawn_ = now;
    showValues();
    setGraphRanges(now);
    graph->replot(QCustomPlot::rpQueuedRefresh);  // painted with the frame's repaint
}

void BalanceWindow::showValues() {
    BalanceTexts texts = balanceTexts(model_.frame(), model_.settings().unit);
    setText(differenceDigits, QString::fromStdString(texts.difference));
    setText(percentDigits, QString::fromStdString(texts.percent));
    setText(holdMaximum, QStringLiteral("max ") + QString::fromStdString(texts.holdMaximum));
    setText(holdMinimum, QStringLiteral("min ") + QString::fromStdString(texts.holdMinimum));
}

void BalanceWindow::showMarks() {
    showAnnounced(settledMark, QString::fromStdString(settledText(model_.frame())));
    showAnnounced(toleranceMark, QString::fromStdString(toleranceText(model_.frame())));
}

void BalanceWindow::addNewSamplesToGraph(double now) {
    const SampleHistory& history = model_.history();
    uint64_t fresh = history.added() - drawnEntries_;
    if (fresh > history.size()) {
        rebuildGraph();
        return;
    }
    double perUnit = pascalsPer(model_.settings().unit);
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

void BalanceWindow::rebuildGraph() {
    for (QCPGraph* curve : {leftGraph_, rightGraph_, differenceGraph_, rpmGraph_}) {
        curve->data()->clear();
    }
    drawnEntries_ = model_.history().added() - model_.history().size();
    addNewSamplesToGraph(secondsNow());
}

void BalanceWindow::setGraphRanges(double now) {
    const BalanceSettings& settings = model_.settings();
    // Seconds since the view was opened; the graph fills from the left, then rolls.
    double from = std::max(0.0, now - settings.spanSeconds);
    differenceRect_->axis(QCPAxis::atBottom)->setRange(from, from + settings.spanSeconds);
    HistoryExtent extent = extentBetween(model_.history(), from, now);
    double perUnit = pascalsPer(settings.unit);
    double least = 100 / perUnit;
    if (extent.any) {
        graph->yAxis->setRange(
            paddedRange(extent.lowestPressure / perUnit, extent.highestPressure / perUnit, least));
        graph->yAxis2->setRange(0, std::max(1000.0, extent.highestRpm * 1.1));
    }
    double difference = std::max(extent.largestDifference * 1.1, settings.tolerancePascals);
    differenceRect_->axis(QCPAxis::atLeft)->setRange(-difference / perUnit, difference / perUnit);
}

BalanceWindow* openBalanceWindow(QWidget* owner, bool activate) {
    if (!Opened) {
        Opened = new BalanceWindow(owner);
    }
    if (!Opened->isVisible()) {
        Opened->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        Opened->show();
    }
    if (activate) {
        if (Opened->isMinimized()) {
            Opened->showNormal();
        }
        Opened->raise();
        Opened->activateWindow();
    }
    return Opened;
}

BalanceWindow* openedBalanceWindow() {
    return Opened;
}
