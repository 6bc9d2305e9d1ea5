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
#include "balance/sound/balance_sound.h"

class ControlStrip : public QWidget {
    Q_OBJECT

public:
    // The sound box and the volume start and stop the sound, and set its volume.
    ControlStrip(QWidget* parent, BalanceSound& sound);

    // The controls show the settings; setting them does not count as a choice.
    void showSettings(const BalanceSettings& settings);
    // The sound and its volume as the view was last left.
    void offerSound();
    // The sound's writer has opened, closed or lost the output, or found out whether there is one.
    void soundChanged();
    // Stores the volume, if chosen since it was last stored.
    void saveVolume();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The settings shown last, with what the user has just chosen.
    void settingsChosen(const BalanceSettings& chosen);

private:
    void createSettingControls();
    void createButtons();
    void createSoundControls();
    void layOut();
    void showToleranceControl();
    void describeChoices();
    void chooseSettings();
    void chooseTolerance();
    void toggleSound(bool on);
    void chooseVolume(int percent);
    void soundFailed();

    BalanceSettings shown_;
    BalanceSound& sound_;
    bool volumeUnsaved_ = false;
};
