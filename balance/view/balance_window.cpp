#include "balance/view/balance_window.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "balance/model/balance_text.h"
#include "balance/view/balance_settings.h"
#include "balance/view/view_text.h"
#include "common/translated_texts.h"
#include "common/ui/announcement.h"
#include "common/ui/on_screen.h"

namespace {

QPointer<BalanceWindow> Opened;

template <typename Words>
Words translatedWords() {
    return translatedTexts(
        Words{}, [](const std::string& word) { return viewText(word.c_str()).toStdString(); });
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

// A text field keeps the letters and the space typed into it, a slider or a spin box the page
// keys it steps by, and a button, a check box or a list the Space that presses, ticks or opens it.
bool keptByControl(QObject* control, int key) {
    if (key == Qt::Key_Space && (qobject_cast<QAbstractButton*>(control) != nullptr ||
                                 qobject_cast<QComboBox*>(control) != nullptr)) {
        return true;
    }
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

// The margins of a layout on the window itself, by its style.
QMargins windowMargins(const QWidget* window) {
    const QStyle* style = window->style();
    return {style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window),
            style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, window),
            style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, window),
            style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, window)};
}

}  // namespace

BalanceWindow::BalanceWindow(QWidget* owner)
    : QWidget(nullptr, Qt::Window),
      model_(loadBalanceSettings()),
      opened_(Clock::now()),
      words_(translatedWords<BalanceWords>()),
      spokenWords_(translatedWords<SpokenWords>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Not the owner's child, which would stay above it (as a window owned by it on Windows, as a
    // transient one on X11) and cover its buttons; deleted with it all the same.
    if (owner != nullptr) {
        connect(owner, &QObject::destroyed,
                [view = QPointer<BalanceWindow>(this)] { delete view; });
    }
    // The program's own number style in every field and on the graph's axes, as in the digits
    // and the record file, whatever the regional settings; its texts stay in their language.
    setLocale(QLocale::c());
    setWindowTitle(tr(BalanceWindowTitle));
    createSheet();
    createDisplay();
    announcer = new Announcer(this);
    graph = new BalanceGraph(this);
    controls = new ControlStrip(this, sound_);
    layOut();
    connectControls();
    takeKeysFromEveryControl();
    showSettings();
    controls->offerSound();
    setLeastSize(LeastHeight, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX});
    if (!restoreGeometry(loadBalanceGeometry())) {
        placeFirstTime(owner);
    }
    fitFonts();
    bar->setFocus();  // no input field takes the view's keys at the start
    frameTimer_.setInterval(3 * 1000 / (2 * FramesPerSecond));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &BalanceWindow::drawFrame);
    connect(bar, &BalanceBar::painted, this, [this] { emit frameShown(readingsInBar_); });
    speechTimer_.setSingleShot(true);
    connect(&speechTimer_, &QTimer::timeout, this, &BalanceWindow::sayStateWhenDue);
    RegisteredReadingObserver = this;
    drawFrame();
}

// Ended with the program while it is open, it opens again at the next start, where it was.
BalanceWindow::~BalanceWindow() {
    if (isVisible()) {
        saveBalanceGeometry(saveGeometry());
    }
    controls->saveVolume();
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
}

// The least size holds the digits of a window so high, and the state line in the fonts it then
// has: in a wide face (a monospaced one, where a system lacks DejaVu) the state line is the wider.
// It is the sheet's; the window's is the same where the room is as high.
void BalanceWindow::setLeastSize(int height, QSize room) {
    const QSize least(
        leastWidth(differenceDigits->font(), height, widestDifference(model_.settings().unit)),
        height);
    fitFontsTo(least);
    sheet_->layout()->activate();  // its rows' sizes anew, for the fonts just fitted
    sheet_->setMinimumSize(
        least.expandedTo({stateLineWidth(), 0}).expandedTo(sheet_->layout()->minimumSize()));
    setMinimumSize(leastWithin(room));
}

// Where the room is lower than the sheet's least size, the window is as high as the room and the
// sheet scrolls down in it, beside the scroll bar.
QSize BalanceWindow::leastWithin(QSize room) const {
    const QSize sheet = sheet_->minimumSize();
    if (sheet.height() <= room.height()) {
        return sheet;
    }
    return {sheet.width() + scroller_->verticalScrollBar()->sizeHint().width(), room.height()};
}

// On a screen lower than the least size (a high scaling), the least size is lowered, and with it
// the digits and the texts, until it fits the room, or the layout can go no lower.
void BalanceWindow::fitLeastSizeTo(QSize room) {
    const int lowest = 240;
    int height = std::min<int>(LeastHeight, room.height());
    setLeastSize(height, room);
    while (minimumWidth() > room.width() && height > lowest) {
        height -= 10;
        setLeastSize(height, room);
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

// The view's parts lie on a sheet that fills the window. On a screen lower than their least layout
// (a high scaling on a small screen) the window is lower and the sheet scrolls in it, to the
// control that takes the focus; elsewhere the sheet is the window's size, without a scroll bar.
void BalanceWindow::createSheet() {
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);  // the controls alone take the focus, in their order
    scroller_->setWidgetResizable(true);
    sheet_ = new QWidget;
    scroller_->setWidget(sheet_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && sheet_->isAncestorOf(now)) {
            scroller_->ensureWidgetVisible(now);
        }
    });
}

void BalanceWindow::createDisplay() {
    bar = new BalanceBar(this);
    bar->setFocusPolicy(Qt::StrongFocus);  // in the Tab cycle with the controls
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

void BalanceWindow::layOut() {
    auto* state = new QHBoxLayout;
    state->addWidget(stateSign);
    state->addWidget(toleranceMark);
    state->addStretch(1);
    state->addWidget(noReadingCause);
    state->addWidget(settledMark);
    settledMark->hide();  // shown with a text; it and the cause of no data are never both shown
    auto* digits = new QHBoxLayout;
    digits->addStretch(1);
    digits->addWidget(differenceDigits);
    digits->addStretch(1);
    auto* values = new QHBoxLayout;
    for (ValueLabel* value : {percentDigits, holdMaximum, holdMinimum, rpmDigits}) {
        values->addWidget(value);
        values->addStretch(1);
    }
    auto* layout = new QVBoxLayout(sheet_);
    // The rows as far from the window's edges as in a layout on the window itself.
    layout->setContentsMargins(windowMargins(this));
    layout->addWidget(bar, 1);
    layout->addLayout(state);
    layout->addLayout(digits);
    layout->addLayout(values);
    job = new JobPanel(this);
    auto* graphAndJob = new QHBoxLayout;
    graphAndJob->addWidget(graph, 3);
    graphAndJob->addWidget(job, 2);
    layout->addLayout(graphAndJob, 6);
    layout->addWidget(controls);
}

void BalanceWindow::connectControls() {
    connect(controls, &ControlStrip::settingsChosen, this, &BalanceWindow::applySettings);
    connect(controls->resetButton, &QPushButton::clicked, this, &BalanceWindow::reset);
    connect(controls->pauseButton, &QPushButton::toggled, this, &BalanceWindow::togglePaused);
    connect(controls->soundBox, &QCheckBox::clicked, this,
            [this](bool on) { acknowledge(on ? SoundOnText : SoundOffText); });
    // A choice made in a list is said: a screen reader does not read a list's new choice itself.
    for (QComboBox* box : {controls->span, controls->unit}) {
        connect(box, &QComboBox::activated, this,
                [this, box] { announcer->say(box->currentText()); });
    }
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
            action = [this] { controls->pauseButton->toggle(); };
            break;
        case Qt::Key_F11:
            action = [this] { toggleFullScreen(); };
            break;
        case Qt::Key_Z:
            action = [this] { toggleSoundByKey(); };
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

// What a key or a button did is told in words to a screen reader, which otherwise hears only the
// key's name.
void BalanceWindow::acknowledge(const char* text) {
    announcer->say(viewText(text));
}

// As a click: not while the box is disabled, which is then told.
void BalanceWindow::toggleSoundByKey() {
    if (controls->soundBox->isEnabled()) {
        controls->soundBox->click();
    } else {
        acknowledge(NoSoundText);
    }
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

// The controls, the graph and the job show the model's settings.
void BalanceWindow::showSettings() {
    controls->showSettings(model_.settings());
    graph->showSettings(model_.settings());
    job->setViewSettings(model_.settings());
}

void BalanceWindow::applySettings(const BalanceSettings& chosen) {
    PressureUnit formerUnit = model_.settings().unit;
    model_.setSettings(chosen);
    saveBalanceSettings(model_.settings());
    showSettings();
    if (chosen.unit != formerUnit) {
        graph->rebuild(model_.history(), model_.settings().unit, secondsNow());
        fitFonts();
    }
    policy_.drawAll();
}

void BalanceWindow::reset() {
    model_.reset();
    policy_.drawAll();
    acknowledge(ResetDoneText);
}

// Paused, the view shows what it showed, as paused; going on, it draws everything anew.
void BalanceWindow::togglePaused(bool paused) {
    acknowledge(paused ? PausedSaidText : ResumedText);  // before the state that goes on is said
    shown_.paused = paused;
    showTexts();
    policy_.drawAll();
    drawingChanged();
}

// The sound follows the frame that the view draws. Nothing sounds while the view is not drawn,
// nor while the damping starts afresh: no reading is shown then, but none has stopped.
void BalanceWindow::updateSound(const BalanceFrame& values) {
    bool audible = drawing() && values.reading != ReadingState::Starting;
    sound_.update({audible, values.hasReading(), values.difference, values.tolerance,
                   values.withinTolerance, values.settledSpell});
}

void BalanceWindow::toggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
    }
    acknowledge(isFullScreen() ? FullScreenText : WindowedText);
}

// The reading's own time, not the UI thread's: readings shown together after a busy moment keep
// their spacing for the damping and the marks.
void BalanceWindow::readingDecoded(const Reading& reading, AcceptanceTime acceptedAt) {
    temperature_ = reading.temperature;
    model_.addReading(modelTime(acceptedAt), reading.pressureLeft, reading.pressureRight,
                      reading.rpm);
    double now = secondsNow();
    // A frame that is due is drawn in the wake-up that brought the reading, which spares the
    // frame timer's own; the timer, set to half a frame later, draws only when readings pause
    // (and while a flood of readings keeps it from firing, frames still come from here).
    if (repainting() && policy_.frameDue(now)) {
        drawFrame();
        frameTimer_.start();
    }
}

void BalanceWindow::readingsBlanked(bool linkOpen) {
    model_.noReading(modelTime(Clock::now()),
                     linkOpen ? NoReadingCause::NothingReceived : NoReadingCause::PortClosed);
}

double BalanceWindow::secondsNow() const {
    return secondsAt(Clock::now());
}

double BalanceWindow::secondsAt(Clock::time_point time) const {
    return std::chrono::duration<double>(time - opened_).count();
}

// A sentence accepted before the view opened, or one that waited while the watchdog told a blank,
// takes the latest time instead of going back.
double BalanceWindow::modelTime(Clock::time_point time) {
    modelTime_ = std::max(modelTime_, secondsAt(time));
    return modelTime_;
}

// Shown, it lies wholly on the screen, wherever it was kept at another scaling or on another
// screen.
void BalanceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        const QSize room = roomInside(this);
        if (!room.isEmpty() && minimumHeight() > room.height()) {
            fitLeastSizeTo(room);
        }
        keepOnScreen(this, minimumSize());
        fitFonts();
    }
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

void BalanceWindow::fitFonts() {
    fitFontsTo(size());
}

void BalanceWindow::fitFontsTo(QSize windowSize) {
    ::fitFonts({differenceDigits, toleranceMark, stateSign, settledMark, noReadingCause,
                percentDigits, holdMaximum, holdMinimum, rpmDigits},
               windowSize, model_.settings().unit, words_);
}

// Closed, it takes no more readings and is no longer the open view, though Qt deletes it a moment
// later: an open in between makes a new one.
void BalanceWindow::closeEvent(QCloseEvent* event) {
    saveBalanceGeometry(saveGeometry());
    controls->saveVolume();
    saveBalanceViewOpen(false);
    if (RegisteredReadingObserver == this) {
        RegisteredReadingObserver = nullptr;
    }
    if (Opened == this) {
        Opened = nullptr;
    }
    QWidget::closeEvent(event);
}

// The sign, the state, and the wider of the cause of no data and the settled mark, which share the
// room beside the state, with the spaces between them and the window's margins.
int BalanceWindow::stateLineWidth() const {
    const QMargins margins = sheet_->layout()->contentsMargins();
    const int spacing =
        std::max(0, style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Horizontal));
    return margins.left() + stateSign->width() + spacing + toleranceMark->width() + spacing +
           std::max(noReadingCause->width(), settledMark->width()) + margins.right();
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
    model_.tick(now);
    ShownFrame frame{model_.frame(), paused()};
    DrawPlan plan = policy_.plan(now, model_.readings(), frame.look());
    if (!plan.bar) {
        return;
    }
    ++frames_;
    readingsInBar_ = model_.readings();
    bar->display(frame.values, model_.settings().unit);
    updateSound(frame.values);
    graph->addNewSamples(model_.history(), model_.settings().unit, now);
    if (plan.texts) {
        shown_ = frame;
        showTexts();
    }
    if (plan.graph) {
        graph->setRanges(model_.history(), model_.settings(), now);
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
    bar->setLiveState(
        QString::fromStdString(spokenState(shown_, model_.settings().unit, words_, spokenWords_)));
    sayStateWhenDue();
}

// A new state, or settled mark, is said by the announcer, whatever has the focus, and becomes the
// bar's description; pausing and going on are told by the key. While the damping starts there is
// nothing to say.
void BalanceWindow::sayStateWhenDue() {
    ShownState state = shown_.state();
    if (state == ShownState::Paused || state == ShownState::Starting) {
        return;
    }
    const double now = secondsNow();
    const ShownLook look = shown_.look();
    if (speechPace_.sayNow(now, look)) {
        bar->describeState();
        announcer->say(bar->liveState());
    } else if (std::optional<double> due = speechPace_.dueAt(look)) {
        speechTimer_.start(static_cast<int>(std::ceil((*due - now) * 1000)));
    }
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
