#include "balance/view/balance_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "balance/sound/balance_sound.h"

QString balanceSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quovera/balance.ini");
}

BalanceSettings loadBalanceSettings() {
    QSettings settings(balanceSettingsPath(), QSettings::IniFormat);
    BalanceSettings loaded;
    loaded.dampingSeconds = settings.value("damping", loaded.dampingSeconds).toDouble();
    loaded.spanSeconds = settings.value("span", loaded.spanSeconds).toInt();
    std::string unit = settings.value("unit").toString().toStdString();
    loaded.unit = unitNamed(unit).value_or(loaded.unit);
    loaded.tolerancePascals = settings.value("tolerance", loaded.tolerancePascals).toDouble();
    loaded.settleSeconds = settings.value("settle", loaded.settleSeconds).toDouble();
    loaded.showRpm = settings.value("rpm", loaded.showRpm).toBool();
    return validBalanceSettings(loaded);
}

void saveBalanceSettings(const BalanceSettings& chosen) {
    QSettings settings(balanceSettingsPath(), QSettings::IniFormat);
    settings.setValue("damping", chosen.dampingSeconds);
    settings.setValue("span", chosen.spanSeconds);
    settings.setValue("unit", QString::fromUtf8(unitName(chosen.unit).data(),
                                                static_cast<int>(unitName(chosen.unit).size())));
    settings.setValue("tolerance", chosen.tolerancePascals);
    settings.setValue("settle", chosen.settleSeconds);
    settings.setValue("rpm", chosen.showRpm);
}

QString loadWorkshopName() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("workshop").toString();
}

void saveWorkshopName(const QString& name) {
    QSettings(balanceSettingsPath(), QSettings::IniFormat).setValue("workshop", name);
}

QByteArray loadBalanceGeometry() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("geometry").toByteArray();
}

void saveBalanceGeometry(const QByteArray& geometry) {
    QSettings(balanceSettingsPath(), QSettings::IniFormat).setValue("geometry", geometry);
}

bool loadBalanceViewOpen() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("open", false).toBool();
}

void saveBalanceViewOpen(bool open) {
    QSettings(balanceSettingsPath(), QSettings::IniFormat).setValue("open", open);
}

bool loadBalanceSoundOn() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("sound", false).toBool();
}

void saveBalanceSoundOn(bool on) {
    QSettings(balanceSettingsPath(), QSettings::IniFormat).setValue("sound", on);
}

double loadBalanceVolume() {
    QVariant stored = QSettings(balanceSettingsPath(), QSettings::IniFormat).value("volume");
    bool number = false;
    double volume = stored.toDouble(&number);
    return number && std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0)
                                           : BalanceSound::DefaultVolume;
}

void saveBalanceVolume(double volume) {
    QSettings(balanceSettingsPath(), QSettings::IniFormat).setValue("volume", volume);
}
