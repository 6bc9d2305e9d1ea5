#pragma once
// The balance view: a second window with the balance bar of L - P, its digits and percentage,
// the hold, the tolerance and settled marks, and a rolling graph of L, P and L - P. It takes each
// decoded reading while it is open and repaints on its own timer, never once per reading.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "balance/model/balance_model.h"
#include "balance/model/balance_text.h"
#include "balance/model/draw_policy.h"
#include "balance/sound/balance_sound.h"
#include "balance/view/balance_bar.h"
#include "balance/view/job_panel.h"
#include "balance/view/state_sign.h"
#include "balance/view/value_label.h"
#include "link/reading_observer.h"

class QCustomPlot;
class QCPGraph;
class QCPAxisRect;
class QCPItemRect;

class BalanceWindow : public QWidget, public ReadingObserver {
    Q_OBJECT

public:
    static constexpr int FramesPerSecond = DrawPolicy::FramesPerSecond;
    // The digits' height (of a digit) is a fifth of the window's height, rounded up; the graph
    // takes what the bar, the state, the values and the controls leave.
    static constexpr int DigitsPartsOfHeight = 5;
    // The least height at which nothing is cut: the graph keeps room for its panels. The least
    // width is the one the digits of that height need, or the controls.
    static constexpr int LeastHeight = 620;

    // A window of its own, closed with the owner.
    explicit BalanceWindow(QWidget* owner);
    ~BalanceWindow() override;

    void readingDecoded(const Reading& reading) override;
    void readingsBlanked(bool linkOpen) override;

    const BalanceModel& model() const { return model_; }
    // What the view shows: the frame its texts were last drawn from.
    const ShownFrame& shown() const { return shown_; }
    bool paused() const { return pauseButton->isChecked(); }
    // Whether the repaint timer runs: not while paused, hidden or minimised.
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
    QCustomPlot* graph;
    QDoubleSpinBox* damping;
    QComboBox* span;
    QComboBox* unit;
    QDoubleSpinBox* tolerance;
    QDoubleSpinBox* settleTime;
    QCheckBox* rpmCurve;
    QPushButton* resetButton;
    QPushButton* pauseButton;
    QCheckBox* soundBox;
    QSlider* volume;
    QLabel* keysLine;
    JobPanel* job;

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
    void createDisplay();
    void createGraph();
    void fitTicks();
    void createControls();
    void takeKeysFromEveryControl();
    bool actOnKey(const QKeyEvent& key);
    void captureOnEnter();
    void showSettings();
    void chooseSettings();
    void chooseTolerance();
    void applySettings(const BalanceSettings& chosen);
    void showToleranceControl();
    void reset();
    void togglePaused(bool paused);
    void toggleFullScreen();
    void createSoundControls();
    void offerSound();
    void toggleSound(bool on);
    void chooseVolume(int percent);
    void saveVolume();
    void soundChanged();
    void soundFailed();
    void updateSound(const BalanceFrame& values);
    bool drawing() const;
    void drawingChanged();
    void fitFonts();
    int digitsForHeight(int windowHeight) const;
    int digitsForWidth(int windowWidth, const QString& widest) const;
    int leastWidth() const;
    static constexpr int SideRoom = 20;  // the layout's margins each side
    void updateTimer();
    double secondsNow() const;
    void drawFrame();
    void showTexts();
    void showStateColours();
    void addNewSamplesToGraph(double now);
    void setGraphRanges(double now);
    void rebuildGraph();

    BalanceModel model_;
    Clock::time_point opened_;
    QTimer frameTimer_;
    DrawPolicy policy_;
    ShownFrame shown_;
    uint64_t frames_ = 0;
    uint64_t drawnEntries_ = 0;
    uint64_t readingsInBar_ = 0;
    QCPAxisRect* differenceRect_ = nullptr;
    QCPGraph* leftGraph_ = nullptr;
    QCPGraph* rightGraph_ = nullptr;
    QCPGraph* differenceGraph_ = nullptr;
    QCPGraph* rpmGraph_ = nullptr;
    QCPItemRect* toleranceBand_ = nullptr;
    double temperature_ = 0;  // of the latest reading, for a capture
    BalanceWords words_;      // of the texts, in the language set
    bool volumeUnsaved_ = false;
    // What the sound's writer tells is taken on this thread.
    BalanceSound sound_{[this] {
        QMetaObject::invokeMethod(this, &BalanceWindow::soundChanged, Qt::QueuedConnection);
    }};
};

// Opens the balance view, or brings the open one forward. Without activate it is shown without
// taking the focus (a panel or an exchange of the owner keeps it).
BalanceWindow* openBalanceWindow(QWidget* owner, bool activate);
// The open balance view, or null.
BalanceWindow* openedBalanceWindow();

inline constexpr char BalanceWindowTitle[] =
    QT_TRANSLATE_NOOP("BalanceWindow", "Quovera - vyvážení");
