#pragma once
// The balance view: a second window with the balance bar of L - P, its digits and percentage,
// the hold, the tolerance and settled marks, and a rolling graph of L, P and L - P. It takes each
// decoded reading while it is open and repaints on its own timer, never once per reading.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "balance/balance_bar.h"
#include "balance/balance_model.h"
#include "balance/value_label.h"
#include "link/reading_observer.h"

class QCustomPlot;
class QCPGraph;
class QCPAxisRect;
class QCPItemStraightLine;

class BalanceWindow : public QWidget, public ReadingObserver {
    Q_OBJECT

public:
    // Frames a second of the bar: smooth enough for a bar that follows a screw being turned, and
    // few enough that the view adds little to what the program costs.
    static constexpr int FramesPerSecond = 25;
    // The digits and the graph are drawn 2.5 times a second, as a meter's digits change: faster
    // they cannot be read. At 30 s across the window the graph moves a few pixels a step, and one
    // drawing of it costs as much as a second of bar frames.
    static constexpr double GraphsPerSecond = 2.5;
    // While nothing new comes, the graph still moves on, this often.
    static constexpr double QuietFrameSeconds = 1;

    // A window of its own, closed with the owner.
    explicit BalanceWindow(QWidget* owner);
    ~BalanceWindow() override;

    void readingDecoded(const Reading& reading) override;
    void readingsBlanked() override;

    const BalanceModel& model() const { return model_; }
    bool paused() const { return pauseButton->isChecked(); }
    // Whether the repaint timer runs: not while paused, hidden or minimised.
    bool repainting() const { return frameTimer_.isActive(); }
    // Frames drawn so far.
    uint64_t frames() const { return frames_; }

    BalanceBar* bar;
    ValueLabel* differenceDigits;
    ValueLabel* percentDigits;
    ValueLabel* toleranceMark;
    ValueLabel* settledMark;
    ValueLabel* holdMinimum;
    ValueLabel* holdMaximum;
    QCustomPlot* graph;
    QDoubleSpinBox* damping;
    QComboBox* span;
    QComboBox* unit;
    QDoubleSpinBox* tolerance;
    QDoubleSpinBox* settleTime;
    QCheckBox* rpmCurve;
    QPushButton* resetButton;
    QPushButton* pauseButton;

signals:
    // The bar has been painted showing every reading up to this count.
    void frameShown(quint64 readingsShown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void placeBeside(QWidget* owner);
    void createDisplay();
    void createGraph();
    void createControls();
    void createShortcuts();
    void showSettings();
    void chooseSettings();
    void chooseTolerance();
    void applySettings(const BalanceSettings& chosen);
    void showToleranceControl();
    void reset();
    void togglePaused(bool paused);
    void toggleFullScreen();
    void fitFonts();
    void updateTimer();
    double secondsNow() const;
    void drawFrame();
    void showValues();
    void showMarks();
    void addNewSamplesToGraph(double now);
    void setGraphRanges(double now);
    void rebuildGraph();

    BalanceModel model_;
    Clock::time_point opened_;
    QTimer frameTimer_;
    uint64_t frames_ = 0;
    uint64_t drawnEntries_ = 0;
    uint64_t readingsInBar_ = 0;
    double lastDrawn_ = -1e9;
    double lastGraphDrawn_ = -1e9;
    bool graphBehind_ = false;  // the bar shows readings that the values and the graph do not yet
    bool redraw_ = true;
    bool graphDirty_ = true;
    QCPAxisRect* differenceRect_ = nullptr;
    QCPGraph* leftGraph_ = nullptr;
    QCPGraph* rightGraph_ = nullptr;
    QCPGraph* differenceGraph_ = nullptr;
    QCPGraph* rpmGraph_ = nullptr;
};

// Opens the balance view, or brings the open one forward. Without activate it is shown without
// taking the focus (a panel or an exchange of the owner keeps it).
BalanceWindow* openBalanceWindow(QWidget* owner, bool activate);
// The open balance view, or null.
BalanceWindow* openedBalanceWindow();

inline constexpr char BalanceWindowTitle[] = "Quovera - vyvážení";
