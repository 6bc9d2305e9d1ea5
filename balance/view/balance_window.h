#pragma once
// The balance view: a second window with the balance bar of L - P, its digits and percentage,
// the hold, the tolerance and settled marks, a rolling graph of L, P and L - P, and the controls.
// It takes each decoded reading while it is open and draws a frame when one is due: with the
// reading that comes a frame's time after the last, else at a tick of its frame timer (while
// readings pause); at most FramesPerSecond frames a second, however fast the readings come.
// The window lays out its parts, routes the keys, keeps the settings and hands the sound the
// cue of each frame.
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "balance/model/balance_model.h"
#include "balance/model/balance_text.h"
#include "balance/model/draw_policy.h"
#include "balance/sound/balance_sound.h"
#include "balance/view/announcer.h"
#include "balance/view/balance_bar.h"
#include "balance/view/balance_graph.h"
#include "balance/view/control_strip.h"
#include "balance/view/font_fitting.h"
#include "balance/view/job_panel.h"
#include "balance/view/spoken_state.h"
#include "balance/view/state_sign.h"
#include "balance/view/value_label.h"
#include "link/reading_observer.h"

class BalanceWindow : public QWidget, public ReadingObserver {
    Q_OBJECT

public:
    static constexpr int FramesPerSecond = DrawPolicy::FramesPerSecond;
    // The digits' height (of a digit) is a fifth of the window's height, rounded up; the graph
    // takes what the bar, the state, the values and the controls leave.
    static constexpr int DigitsPartsOfHeight = ::DigitsPartsOfHeight;
    // The least height at which nothing is cut: the graph keeps room for its panels. The least
    // width is the one the digits of that height need, or the controls.
    static constexpr int LeastHeight = 620;

    // A window of its own beside the owner, which can be put behind it; deleted with the owner.
    explicit BalanceWindow(QWidget* owner);
    ~BalanceWindow() override;

    // Adds the reading to the model at the time it was accepted, and draws a frame if one is due.
    void readingDecoded(const Reading& reading, AcceptanceTime acceptedAt) override;
    void readingsBlanked(bool linkOpen) override;

    const BalanceModel& model() const { return model_; }
    // What the view shows: the frame its texts were last drawn from.
    const ShownFrame& shown() const { return shown_; }
    bool paused() const { return controls->pauseButton->isChecked(); }
    // Whether the frame timer runs: not while paused, hidden or minimised.
    bool repainting() const { return frameTimer_.isActive(); }
    // Frames drawn so far.
    uint64_t frames() const { return frames_; }

    BalanceBar* bar;
    StateSign* stateSign;
    BigDigitsLabel* differenceDigits;
    ValueLabel* percentDigits;
    ValueLabel* toleranceMark;
    ValueLabel* settledMark;
    ValueLabel* noReadingCause;
    ValueLabel* holdMinimum;
    ValueLabel* holdMaximum;
    ValueLabel* rpmDigits;
    BalanceGraph* graph;
    ControlStrip* controls;
    JobPanel* job;
    Announcer* announcer;

signals:
    // The bar has been painted showing every reading up to this count.
    void frameShown(quint64 readingsShown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void placeFirstTime(QWidget* owner);
    void setLeastSize(int height, QSize room);
    QSize leastWithin(QSize room) const;
    void fitLeastSizeTo(QSize room);
    void createSheet();
    void createDisplay();
    void layOut();
    void connectControls();
    void takeKeysFromEveryControl();
    bool actOnKey(const QKeyEvent& key);
    void acknowledge(const char* text);
    void toggleSoundByKey();
    void captureOnEnter();
    void showSettings();
    void applySettings(const BalanceSettings& chosen);
    void reset();
    void togglePaused(bool paused);
    void toggleFullScreen();
    void updateSound(const BalanceFrame& values);
    bool drawing() const;
    void drawingChanged();
    void fitFonts();
    void fitFontsTo(QSize windowSize);
    int stateLineWidth() const;
    void updateTimer();
    double secondsNow() const;
    double secondsAt(Clock::time_point time) const;
    // The model's time for a reading or a blank at the time: never before the one given last.
    double modelTime(Clock::time_point time);
    void drawFrame();
    void showTexts();
    void showStateColours();
    void sayStateWhenDue();

    QScrollArea* scroller_;
    QWidget* sheet_;  // in the scroller, holds every part of the view
    BalanceModel model_;
    Clock::time_point opened_;
    double modelTime_ = 0;  // seconds, given to the model last
    QTimer frameTimer_;
    DrawPolicy policy_;
    ShownFrame shown_;
    uint64_t frames_ = 0;
    uint64_t readingsInBar_ = 0;
    double temperature_ = 0;  // of the latest reading, for a capture
    BalanceWords words_;      // of the texts, in the language set
    SpokenWords spokenWords_;
    SpeechPace speechPace_;
    QTimer speechTimer_;  // says a change of state that came too soon after the last one said
    // What the sound's writer tells is taken on this thread.
    BalanceSound sound_{[this] {
        QMetaObject::invokeMethod(controls, &ControlStrip::soundChanged, Qt::QueuedConnection);
    }};
};

// Opens the balance view, or brings the open one forward. Without activate it is shown without
// taking the focus (a panel or an exchange of the owner keeps it).
BalanceWindow* openBalanceWindow(QWidget* owner, bool activate);
// The open balance view, or null.
BalanceWindow* openedBalanceWindow();

inline constexpr char BalanceWindowTitle[] =
    QT_TRANSLATE_NOOP("BalanceWindow", "Quovera - vyvážení");
