#include "balance/view/balance_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "balance/sound/balance_sound.h"

QString balanceSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quovera/balance.ini");
}

namespace {

// Writes the values into the file at once. A file that cannot be written is told on stderr, as
// the settings file is when nobody is there to answer; the view goes on with what it has.
void store(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSettings settings(balanceSettingsPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values) {
        settings.setValue(key, value);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        std::fprintf(
            stderr, "quovera: %s: %s\n", balanceSettingsPath().toLocal8Bit().constData(),
            settings.status() == QSettings::AccessError ? "cannot be written" : "not an INI file");
    }
}

}  // namespace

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
    store({{"damping", chosen.dampingSeconds},
           {"span", chosen.spanSeconds},
           {"unit", QString::fromUtf8(unitName(chosen.unit).data(),
                                      static_cast<int>(unitName(chosen.unit).size()))},
           {"tolerance", chosen.tolerancePascals},
           {"settle", chosen.settleSeconds},
           {"rpm", chosen.showRpm}});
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
    store({{"geometry", geometry}});
}

bool loadBalanceViewOpen() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("open", false).toBool();
}

void saveBalanceViewOpen(bool open) {
    store({{"open", open}});
}

bool loadBalanceSoundOn() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("sound", false).toBool();
}

void saveBalanceSoundOn(bool on) {
    store({{"sound", on}});
}

double loadBalanceVolume() {
    QVariant stored = QSettings(balanceSettingsPath(), QSettings::IniFormat).value("volume");
    bool number = false;
    double volume = stored.toDouble(&number);
    return number && std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0)
                                           : BalanceSound::DefaultVolume;
}

void saveBalanceVolume(double volume) {
    store({{"volume", volume}});
}
