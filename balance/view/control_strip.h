#pragma once
// The balance view's controls below the graph: the settings (damping, unit, tolerance, span,
// settling time, the engine speed's curve), reset and pause, the sound and its volume, and the
// line that reminds of the view's keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "balance/model/balance_model.h"

class ControlStrip : public QWidget {
    Q_OBJECT

public:
    explicit ControlStrip(QWidget* parent);

    // The controls show the settings; setting them does not count as a choice.
    void showSettings(const BalanceSettings& settings);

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

signals:
    // The settings shown last, with what the user has just chosen.
    void settingsChosen(const BalanceSettings& chosen);

private:
    void createSettingControls();
    void createButtons();
    void createSoundControls();
    void layOut();
    void showToleranceControl();
    void chooseSettings();
    void chooseTolerance();

    BalanceSettings shown_;
};
