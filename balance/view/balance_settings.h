#pragma once
// The balance view's choices between runs: QSettings in an INI file under the program's
// configuration directory (<config>/quovera/balance.ini; on Linux <config> is
// $XDG_CONFIG_HOME or ~/.config). The settings file QVconfig.txt is not touched.
#include <QByteArray>
#include <QString>

#include "balance/model/balance_model.h"
#include "balance/model/job.h"

QString balanceSettingsPath();
// The stored choices, each one that is missing or not valid replaced by its default.
BalanceSettings loadBalanceSettings();
void saveBalanceSettings(const BalanceSettings& settings);
// Whether the view was open when the program last ended: it opens again at the start.
bool loadBalanceViewOpen();
void saveBalanceViewOpen(bool open);
// Whether the sound was last turned on (it is off until asked for), and its volume, 0 to 1.
bool loadBalanceSoundOn();
void saveBalanceSoundOn(bool on);
double loadBalanceVolume();
void saveBalanceVolume(double volume);
// The job's cylinders, method and conditions as last chosen (the rest of JobSettings is the
// view's); each one missing or not valid is its default, a condition out of its range none.
JobSettings loadJobChoices();
void saveJobChoices(const JobSettings& choices);
// The workshop's name, at the head of the job's report; empty when none is set.
QString loadWorkshopName();
void saveWorkshopName(const QString& name);
// The window's place and size, empty when none is stored.
QByteArray loadBalanceGeometry();
void saveBalanceGeometry(const QByteArray& geometry);
