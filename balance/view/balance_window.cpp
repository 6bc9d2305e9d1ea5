#include "balance/view/balance_window.h"

#include <qcustomplot.h>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "balance/model/balance_text.h"
#include "balance/model/units.h"
#include "balance/sound/sound_output.h"
#include "balance/view/balance_settings.h"
#include "common/ui/announcement.h"

namespace {

QPointer<BalanceWindow> Opened;

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString unitSuffix(PressureUnit unit) {
    return QStringLiteral(" ") + qText(unitName(unit));
}

QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

// A text of the Qt-free view logic (balance/model/balance_text.h) in the language set.
QString viewText(const char* text) {
    return QCoreApplication::translate("BalanceView", text);
}

// Why there is no sound, in the language set: the program's own words, and the reason as the
// system gives it, or the program's when the system did not answer.
QString soundTrouble(const std::string& text) {
    std::string start = std::string(NoSoundOutputText) + ": ";
    if (!text.starts_with(start)) {
        return QString::fromStdString(text);
    }
    std::string reason = text.substr(start.size());
    return viewText(NoSoundOutputText) + QStringLiteral(": ") +
           (reason == SoundTimedOutText ? viewText(SoundTimedOutText)
                                        : QString::fromStdString(reason));
}

BalanceWords translatedWords() {
    BalanceWords words;
    for (std::string* word : eachText(words)) {
        *word = viewText(word->c_str()).toStdString();
    }
    return words;
}

void setFontPixels(QWidget* widget, int pixels, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    widget->setFont(font);
}

// A label of a fixed size, room for its widest text: a new text then repaints only the label,
// where a label free to grow would have the whole window laid out anew for each value.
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

QStringList utf8Texts(std::initializer_list<std::string> texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    if (widget->palette().color(QPalette::WindowText) != colour) {
        QPalette look = widget->palette();
        look.setColor(QPalette::WindowText, colour);
        widget->setPalette(look);
    }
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

// A text field keeps the letters and the space typed into it, a slider or a spin box the page
// keys it steps by.
bool keptByControl(QObject* control, int key) {
    bool inSpinBox = qobject_cast<QAbstractSpinBox*>(control) != nullptr ||
                     qobject_cast<QAbstractSpinBox*>(control->parent()) != nullptr;
    if (qobject_cast<QLineEdit*>(control) != nullptr && !inSpinBox) {
        return key == Qt::Key_R || key == Qt::Key_Space || key == Qt::Key_Z;
    }
    if (qobject_cast<QAbstractSlider*>(control) != nullptr || inSpinBox) {
        return key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    }
    return false;
}

}  // namespace

BalanceWindow::BalanceWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      model_(loadBalanceSettings()),
      opened_(Clock::now()),
      words_(translatedWords()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr(BalanceWindowTitle));
    createDisplay();
    createGraph();
    createControls();
    takeKeysFromEveryControl();
    showSettings();
    job->setViewSettings(model_.settings());
    offerSound();
    setMinimumSize(QSize(leastWidth(), LeastHeight).expandedTo(layout()->minimumSize()));
    if (!restoreGeometry(loadBalanceGeometry())) {
        placeFirstTime(owner);
    }
    fitFonts();
    bar->setFocus();  // no input field takes the view's keys at the start
    frameTimer_.setInterval(3 * 1000 / (2 * FramesPerSecond));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &BalanceWindow::drawFrame);
    connect(bar, &BalanceBar::painted, this, [this] { emit frameShown(readingsInBar_); });
    RegisteredReadingObserver = this;
    drawFrame();
}

// Ended with the program while it is open, it opens again at the next start, where it was.
BalanceWindow::~BalanceWindow() {
    if (isVisible()) {
        saveBalanceGeometry(saveGeometry());
    }
    saveVolume();
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
}

// First opened, the view takes about two thirds of the screen, to the right of the main window
// where the screen has room for it, so that both are seen at once, else in the screen's middle.
void BalanceWindow::placeFirstTime(QWidget* owner) {
    QScreen* screen = owner != nullptr && owner->screen() != nullptr
                          ? owner->screen()
                          : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect room = screen->availableGeometry();
    resize((room.size() * 2 / 3).expandedTo(minimumSize()));
    QRect beside(owner != nullptr ? owner->frameGeometry().topRight() + QPoint(8, 0) : QPoint(),
                 frameGeometry().size());
    if (owner != nullptr && room.contains(beside)) {
        move(beside.topLeft());
    } else {
        move(room.center() - rect().center());
    }
}

void BalanceWindow::createDisplay() {
    bar = new BalanceBar(this);
    bar->setFocusPolicy(Qt::ClickFocus);
    stateSign = new StateSign(this);
    differenceDigits = new BigDigitsLabel(tr("rozdíl L - P"), this);
    // Narrow digits, so that large ones fit a window of any common shape: Liberation Sans (the
    // face with Arial's metrics that the package depends on) rather than the wide default face.
    QFont narrow = differenceDigits->font();
    narrow.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    differenceDigits->setFont(narrow);
    percentDigits = new ValueLabel(tr("rozdíl v procentech průměru"), this);
    toleranceMark = new ValueLabel(tr("tolerance"), this);
    settledMark = new ValueLabel(tr("ustálení"), this);
    noReadingCause = new ValueLabel(tr("příčina"), this);
    holdMinimum = new ValueLabel(tr("minimum rozdílu"), this);
    holdMaximum = new ValueLabel(tr("maximum rozdílu"), this);
    rpmDigits = new ValueLabel(tr("otáčky"), this);
    differenceDigits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void BalanceWindow::createGraph() {
    graph = new QCustomPlot(this);
    graph->setFocusPolicy(Qt::ClickFocus);
    graph->setAccessibleName(tr("průběh L, P a rozdílu"));
    graph->setNotAntialiasedElements(QCP::aeAll);  // cheaper, and sharp enough for lines
    graph->setPlottingHint(QCP::phFastPolylines);
    // Nothing is drawn on the overlay: as a logical layer it shares the one paint buffer of the
    // others, which is then the only one cleared and copied at each replot.
    graph->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    differenceRect_ = new QCPAxisRect(graph);
    graph->plotLayout()->addElement(1, 0, differenceRect_);
    // The legend in a row of its own above the curves, where it covers none of them.
    graph->axisRect(0)->insetLayout()->take(graph->legend);
    graph->plotLayout()->insertRow(0);
    graph->plotLayout()->addElement(0, 0, graph->legend);
    graph->plotLayout()->setRowStretchFactors({0.001, 1, 1});
    graph->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    graph->legend->setBorderPen(Qt::NoPen);
    graph->legend->setMargins(QMargins(0, 0, 0, 0));
    // Each panel is at least four and a half tick labels high: room for three ticks (see
    // readableTickCount), so that at least two of them are in its range. Above and below it
    // takes only the room its outermost tick labels stick out by.
    int tickLine = QFontMetrics(graph->yAxis->tickLabelFont()).height();
    for (QCPAxisRect* panel : {graph->axisRect(0), differenceRect_}) {
        panel->setMinimumSize(50, (tickLine * 9 + 1) / 2);
        panel->setMinimumMargins(QMargins(15, tickLine / 2 + 1, 15, tickLine / 2 + 1));
    }
    connect(graph, &QCustomPlot::afterLayout, this, &BalanceWindow::fitTicks);
    auto* margins = new QCPMarginGroup(graph);
    graph->axisRect(0)->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    differenceRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    graph->xAxis->setTickLabels(false);
    QCPAxis* time = differenceRect_->axis(QCPAxis::atBottom);
    QCPAxis* difference = differenceRect_->axis(QCPAxis::atLeft);
    time->setLabel(tr("čas [s]"));
    difference->grid()->setZeroLinePen(QPen(Qt::black, 1));
    connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), graph->xAxis,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    leftGraph_ = graph->addGraph(graph->xAxis, graph->yAxis);
    leftGraph_->setName(tr("L", "the left side"));
    leftGraph_->setPen(curvePen(QColor(0, 90, 200), 2));
    rightGraph_ = graph->addGraph(graph->xAxis, graph->yAxis);
    rightGraph_->setName(tr("P", "the right side"));
    rightGraph_->setPen(curvePen(QColor(200, 30, 30), 2));
    rpmGraph_ = graph->addGraph(graph->xAxis, graph->yAxis2);
    rpmGraph_->setName(tr("otáčky"));
    rpmGraph_->setPen(curvePen(QColor(120, 120, 120), 1));
    graph->yAxis2->setLabel(tr("otáčky [rpm]"));
    differenceGraph_ = graph->addGraph(time, difference);
    differenceGraph_->setName(tr("L - P"));
    differenceGraph_->setPen(curvePen(QColor(0, 130, 0), 2));
    graph->legend->setVisible(true);
    graph->legend->setBrush(Qt::NoBrush);
    toleranceBand_ = new QCPItemRect(graph);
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
void BalanceWindow::fitTicks() {
    bool changed = false;
    for (QCPAxisRect* panel : graph->axisRects()) {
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
            graph->plotLayout()->update(phase);
        }
    }
}

void BalanceWindow::createControls() {
    damping = new QDoubleSpinBox(this);
    damping->setRange(0, MostDampingSeconds);
    damping->setSingleStep(0.1);
    damping->setDecimals(1);
    damping->setSuffix(QStringLiteral(" s"));
    damping->setSpecialValueText(tr("vypnuto"));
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
    rpmCurve = new QCheckBox(tr("&otáčky v grafu"), this);
    resetButton = new QPushButton(tr("Reset"), this);
    resetButton->setToolTip(tr("Vynuluje min/max a tlumení (R)"));
    pauseButton = new QPushButton(tr("Pozastavit"), this);
    pauseButton->setCheckable(true);
    pauseButton->setToolTip(tr("Zastaví pohyb zobrazení; příjem i záznam běží dál (mezerník)"));
    createSoundControls();

    auto* controls = new QGridLayout;
    controls->addWidget(caption(tr("&tlumení"), damping), 0, 0);
    controls->addWidget(damping, 0, 1);
    controls->addWidget(caption(tr("&jednotka"), unit), 0, 2);
    controls->addWidget(unit, 0, 3);
    controls->addWidget(caption(tr("to&lerance"), tolerance), 0, 4);
    controls->addWidget(tolerance, 0, 5);
    controls->addWidget(caption(tr("&graf"), span), 1, 0);
    controls->addWidget(span, 1, 1);
    controls->addWidget(caption(tr("&ustálení po"), settleTime), 1, 2);
    controls->addWidget(settleTime, 1, 3);
    controls->addWidget(rpmCurve, 1, 4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addWidget(pauseButton);
    controls->addLayout(buttons, 0, 6);
    auto* sound = new QHBoxLayout;
    sound->addWidget(soundBox);
    sound->addWidget(caption(tr("&hlasitost"), volume));
    sound->addWidget(volume, 1);
    controls->addLayout(sound, 1, 6);

    keysLine = new QLabel(viewText(BalanceKeysText), this);
    keysLine->setForegroundRole(QPalette::PlaceholderText);  // quiet: a reminder, not a value
    auto* state = new QHBoxLayout;
    state->addWidget(stateSign);
    state->addWidget(toleranceMark);
    state->addStretch(1);
    state->addWidget(noReadingCause);
    state->addWidget(settledMark);
    auto* digits = new QHBoxLayout;
    digits->addStretch(1);
    digits->addWidget(differenceDigits);
    digits->addStretch(1);
    auto* values = new QHBoxLayout;
    for (ValueLabel* value : {percentDigits, holdMaximum, holdMinimum, rpmDigits}) {
        values->addWidget(value);
        values->addStretch(1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar, 1);
    layout->addLayout(state);
    layout->addLayout(digits);
    layout->addLayout(values);
    job = new JobPanel(this);
    auto* graphAndJob = new QHBoxLayout;
    graphAndJob->addWidget(graph, 3);
    graphAndJob->addWidget(job, 2);
    layout->addLayout(graphAndJob, 6);
    layout->addLayout(controls);
    layout->addWidget(keysLine);

    connect(damping, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseSettings);
    connect(tolerance, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseTolerance);
    connect(settleTime, &QDoubleSpinBox::valueChanged, this, &BalanceWindow::chooseSettings);
    connect(span, &QComboBox::currentIndexChanged, this, &BalanceWindow::chooseSettings);
    connect(unit, &QComboBox::currentIndexChanged, this, &BalanceWindow::chooseSettings);
    connect(rpmCurve, &QCheckBox::toggled, this, &BalanceWindow::chooseSettings);
    connect(resetButton, &QPushButton::clicked, this, &BalanceWindow::reset);
    connect(pauseButton, &QPushButton::toggled, this, &BalanceWindow::togglePaused);
    connect(soundBox, &QCheckBox::toggled, this, &BalanceWindow::toggleSound);
    connect(volume, &QSlider::valueChanged, this, &BalanceWindow::chooseVolume);
    connect(volume, &QSlider::sliderReleased, this, &BalanceWindow::saveVolume);
}

void BalanceWindow::createSoundControls() {
    soundBox = new QCheckBox(tr("&zvuk"), this);
    soundBox->setToolTip(
        tr("Pípání mimo toleranci, výška podle vyšší strany, rychlost podle rozdílu; v toleranci "
           "stálý tón (Z)"));
    volume = new QSlider(Qt::Horizontal, this);
    volume->setRange(0, 100);
    volume->setPageStep(10);
}

// The view's keys act from any of its controls: they reach the window before the control with
// the focus, which would otherwise take R and Space as text, a press or a toggle. None of them is
// a digit, and a spin box being edited keeps its Enter; see keptByControl for the others.
void BalanceWindow::takeKeysFromEveryControl() {
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool BalanceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        !keptByControl(watched, static_cast<const QKeyEvent&>(*event).key()) &&
        actOnKey(static_cast<const QKeyEvent&>(*event))) {
        return true;
    }
    if (watched == volume && event->type() == QEvent::FocusOut) {
        saveVolume();  // the steps of the keys, or of the wheel, are over
    }
    return QWidget::eventFilter(watched, event);
}

// True when the key is one of the view's; a key held down acts once.
bool BalanceWindow::actOnKey(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    std::function<void()> action;
    switch (key.key()) {
        case Qt::Key_R:
            action = [this] { reset(); };
            break;
        case Qt::Key_Space:
            action = [this] { pauseButton->toggle(); };
            break;
        case Qt::Key_F11:
            action = [this] { toggleFullScreen(); };
            break;
        case Qt::Key_Z:  // as a click: not while the box is disabled
            action = [this] { soundBox->click(); };
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (QApplication::activePopupWidget() != nullptr) {
                return false;  // an open list takes its choice
            }
            action = [this] { captureOnEnter(); };
            break;
        case Qt::Key_PageDown:
            action = [this] { job->nextStep(); };
            break;
        case Qt::Key_PageUp:
            action = [this] { job->previousStep(); };
            break;
        case Qt::Key_Escape:  // full screen is left first; only a window is closed
            action = [this] {
                if (isFullScreen()) {
                    showNormal();
                } else {
                    close();
                }
            };
            break;
        default:
            return false;
    }
    if (!key.isAutoRepeat()) {
        action();
    }
    return true;
}

// Enter captures the reading shown; in a spin box whose number was typed anew it enters the
// number instead.
void BalanceWindow::captureOnEnter() {
    if (auto* box = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget())) {
        double before = box->value();
        box->interpretText();
        if (box->value() != before) {
            return;
        }
    }
    job->capture(shown_.values, temperature_);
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
    graph->yAxis->setLabel(tr("tlak [%1]").arg(pressureUnit));
    differenceRect_->axis(QCPAxis::atLeft)->setLabel(tr("L - P [%1]").arg(pressureUnit));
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
    job->setViewSettings(model_.settings());
    if (chosen.unit != formerUnit) {
        rebuildGraph();
        fitFonts();
    }
    policy_.drawAll();
}

void BalanceWindow::reset() {
    model_.reset();
    policy_.drawAll();
}

// Paused, the view shows what it showed, as paused; going on, it draws everything anew.
void BalanceWindow::togglePaused(bool paused) {
    pauseButton->setText(paused ? tr("Pokračovat") : tr("Pozastavit"));
    shown_.paused = paused;
    showTexts();
    policy_.drawAll();
    drawingChanged();
}

// The sound is off until asked for, unless it was on when the view was last left; without an
// output the box says why, as soon as the sound's writer has found out.
void BalanceWindow::offerSound() {
    {
        QSignalBlocker block(volume);
        volume->setValue(static_cast<int>(std::lround(loadBalanceVolume() * 100)));
    }
    sound_.setVolume(volume->value() / 100.0);
    soundBox->setChecked(loadBalanceSoundOn());
    if (!soundBox->isChecked()) {
        sound_.probe();  // a start finds out as well
    }
}

void BalanceWindow::toggleSound(bool on) {
    saveBalanceSoundOn(on);
    if (on) {
        sound_.start();
    } else {
        sound_.stop();
    }
}

// The volume is heard at once and stored when the choice is over: the slider let go, the
// focus gone or the window closed.
void BalanceWindow::chooseVolume(int percent) {
    sound_.setVolume(percent / 100.0);
    volumeUnsaved_ = true;
}

void BalanceWindow::saveVolume() {
    if (volumeUnsaved_) {
        saveBalanceVolume(volume->value() / 100.0);
        volumeUnsaved_ = false;
    }
}

// The sound's writer has opened, closed or lost the output, or found out whether there is one.
void BalanceWindow::soundChanged() {
    if (!sound_.failure().empty()) {
        soundFailed();
    }
}

// The output could not be opened or failed: the box says why. The choice stays as it was made.
void BalanceWindow::soundFailed() {
    sound_.stop();
    QSignalBlocker block(soundBox);
    soundBox->setChecked(false);
    soundBox->setEnabled(false);
    soundBox->setToolTip(soundTrouble(sound_.failure()));
}

// The sound follows the frame that the view draws. Nothing sounds while the view is not drawn,
// nor while the damping starts afresh: no reading is shown then, but none has stopped.
void BalanceWindow::updateSound(const BalanceFrame& values) {
    bool audible = drawing() && values.reading != ReadingState::Starting;
    sound_.update({audible, values.hasReading(), values.difference, values.tolerance,
                   values.withinTolerance, values.settled});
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
    temperature_ = reading.temperature;
    model_.addReading(now, reading.pressureLeft, reading.pressureRight, reading.rpm);
    // A frame that is due is drawn in the wake-up that brought the reading, which spares the
    // frame timer's own; the timer, set to half a frame later, draws only when readings pause
    // (and while a flood of readings keeps it from firing, frames still come from here).
    if (repainting() && policy_.frameDue(now)) {
        drawFrame();
        frameTimer_.start();
    }
}

void BalanceWindow::readingsBlanked(bool linkOpen) {
    model_.noReading(secondsNow(),
                     linkOpen ? NoReadingCause::NothingReceived : NoReadingCause::PortClosed);
}

double BalanceWindow::secondsNow() const {
    return std::chrono::duration<double>(Clock::now() - opened_).count();
}

void BalanceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    saveBalanceViewOpen(true);
    policy_.drawAll();
    drawingChanged();
}

void BalanceWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    drawingChanged();
}

void BalanceWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        policy_.drawAll();
        drawingChanged();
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
    saveVolume();
    saveBalanceViewOpen(false);
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
    if (Opened == this) {
        Opened = nullptr;
    }
    QWidget::closeEvent(event);
}

// The digits grow with the window, their height a fifth of the window's (at full screen on 1080
// lines 216 px high, readable from a few metres), as far as the width lets the widest text of the
// unit fit; the state as large as the room beside the sign allows; each label has room for its
// widest text.
void BalanceWindow::fitFonts() {
    QString widest = qText(pressureText(-99999, model_.settings().unit));
    int digits = std::min(digitsForHeight(height()), digitsForWidth(width(), widest));
    fitLabel(differenceDigits, digits, true, {widest});
    differenceDigits->fitHeightTo(widest);
    int state = std::max(14, digits * 3 / 10);
    fitLabel(toleranceMark, state, true,
             utf8Texts({words_.within, words_.out, words_.paused, words_.noData}));
    stateSign->setFixedSize(toleranceMark->height(), toleranceMark->height());
    fitLabel(settledMark, state * 3 / 4, true, utf8Texts({words_.settled}));
    fitLabel(noReadingCause, state / 2, false,
             utf8Texts({words_.notYet, words_.portClosed, words_.nothingReceived}));
    int small = std::max(12, digits / 7);
    fitLabel(percentDigits, small, true,
             {QStringLiteral("-888.8 %") + QString::fromStdString(words_.percentOf)});
    fitLabel(holdMaximum, small, false, {QStringLiteral("max ") + widest});
    fitLabel(holdMinimum, small, false, {QStringLiteral("min ") + widest});
    fitLabel(rpmDigits, small, false, {QStringLiteral("88888 rpm")});
}

// The least font size whose digits are at least a fifth of the height.
int BalanceWindow::digitsForHeight(int windowHeight) const {
    QFont font = differenceDigits->font();
    font.setBold(true);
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

// The largest font size at which the text fits the window's width.
int BalanceWindow::digitsForWidth(int windowWidth, const QString& widest) const {
    QFont font = differenceDigits->font();
    font.setBold(true);
    font.setPixelSize(100);
    double advance = QFontMetricsF(font).horizontalAdvance(widest) + 4;
    return std::max(12, static_cast<int>((windowWidth - 2 * SideRoom) * 100 / advance));
}

// The least width at which the digits of the least height fit; the controls may need more.
int BalanceWindow::leastWidth() const {
    QString widest = qText(pressureText(-99999, model_.settings().unit));
    QFont font = differenceDigits->font();
    font.setBold(true);
    int digits = digitsForHeight(LeastHeight);
    font.setPixelSize(digits);
    int width = QFontMetrics(font).horizontalAdvance(widest) + 4 + 2 * SideRoom;
    while (digitsForWidth(width, widest) < digits) {  // it scales the metrics, which round
        ++width;
    }
    return width;
}

bool BalanceWindow::drawing() const {
    return isVisible() && !isMinimized() && !paused();
}

// Shown, hidden, minimised, paused or going on: the frame timer and the sound follow.
void BalanceWindow::drawingChanged() {
    updateTimer();
    updateSound(model_.frame());
}

void BalanceWindow::updateTimer() {
    bool drawn = drawing();
    if (drawn && !frameTimer_.isActive()) {
        frameTimer_.start();
    } else if (!drawn) {
        frameTimer_.stop();
    }
}

// One frame, as the policy plans it from the model as it is now.
void BalanceWindow::drawFrame() {
    double now = secondsNow();
    ShownFrame frame{model_.frame(), paused()};
    // The state, the settled mark and why there is no reading: a change of any of them is shown
    // with the texts at once.
    int look = static_cast<int>(frame.state()) * 8 + frame.settled() * 4 +
               static_cast<int>(frame.values.cause);
    DrawPlan plan = policy_.plan(now, model_.readings(), look);
    if (!plan.bar) {
        return;
    }
    ++frames_;
    readingsInBar_ = model_.readings();
    bar->display(frame.values, model_.settings().unit);
    updateSound(frame.values);
    addNewSamplesToGraph(now);
    if (plan.texts) {
        shown_ = frame;
        showTexts();
    }
    if (plan.graph) {
        setGraphRanges(now);
        graph->replot(QCustomPlot::rpQueuedRefresh);  // painted with the frame's repaint
    }
}

void BalanceWindow::showTexts() {
    BalanceTexts texts = balanceTexts(shown_, model_.settings().unit, words_);
    setText(differenceDigits, QString::fromStdString(texts.difference));
    setText(percentDigits, QString::fromStdString(texts.percent));
    setText(holdMaximum, QString::fromStdString(texts.holdMaximum));
    setText(holdMinimum, QString::fromStdString(texts.holdMinimum));
    setText(rpmDigits, QString::fromStdString(texts.rpm));
    stateSign->display(shown_);
    showStateColours();
    showAnnounced(toleranceMark, QString::fromStdString(texts.state));
    // The two share the room beside the state: never both are shown.
    showAnnounced(settledMark, QString::fromStdString(texts.settled));
    settledMark->setVisible(!settledMark->text().isEmpty());
    setText(noReadingCause, QString::fromStdString(texts.cause));
    noReadingCause->setVisible(!noReadingCause->text().isEmpty());
    job->showReading(shown_.values, temperature_);
}

// The state in the bar's colours; the digits grey while they are not live.
void BalanceWindow::showStateColours() {
    ShownState state = shown_.state();
    QColor stateColour = palette().color(QPalette::WindowText);
    if (state == ShownState::Within || state == ShownState::Out) {
        stateColour = state == ShownState::Within ? BalanceBar::WithinColor : BalanceBar::OutColor;
    }
    setTextColour(toleranceMark, stateColour);
    setTextColour(differenceDigits, state == ShownState::Paused
                                        ? palette().color(QPalette::PlaceholderText)
                                        : palette().color(QPalette::WindowText));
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
    // The tolerance band takes at most the middle half of the L - P graph.
    double difference = std::max(extent.largestDifference * 1.1, 2 * settings.tolerancePascals);
    differenceRect_->axis(QCPAxis::atLeft)->setRange(-difference / perUnit, difference / perUnit);
    toleranceBand_->topLeft->setCoords(0, settings.tolerancePascals / perUnit);
    toleranceBand_->bottomRight->setCoords(1, -settings.tolerancePascals / perUnit);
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
