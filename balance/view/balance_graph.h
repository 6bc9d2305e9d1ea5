#pragma once
// The balance view's rolling graph: L and P (and the engine speed, when chosen) in the upper
// panel, L - P with the tolerance band in the lower one, over the chosen span of seconds.
#include <qcustomplot.h>
#include <cstdint>

#include "balance/model/balance_model.h"

class BalanceGraph : public QCustomPlot {
    Q_OBJECT

public:
    explicit BalanceGraph(QWidget* parent);

    // The engine speed's curve shown or not, the axes named in the unit.
    void showSettings(const BalanceSettings& settings);
    // Adds the samples the history took since the last call; all it keeps when it took more
    // than it keeps. The graph keeps what the history keeps.
    void addNewSamples(const SampleHistory& history, PressureUnit unit, double now);
    // Every sample the history keeps anew, as after a change of the unit.
    void rebuild(const SampleHistory& history, PressureUnit unit, double now);
    // The span up to now, and value ranges that hold what it shows.
    void setRanges(const SampleHistory& history, const BalanceSettings& settings, double now);

private:
    void fitTicks();

    uint64_t drawnEntries_ = 0;
    QCPAxisRect* differenceRect_ = nullptr;
    QCPGraph* leftGraph_ = nullptr;
    QCPGraph* rightGraph_ = nullptr;
    QCPGraph* differenceGraph_ = nullptr;
    QCPGraph* rpmGraph_ = nullptr;
    QCPItemRect* toleranceBand_ = nullptr;
};
