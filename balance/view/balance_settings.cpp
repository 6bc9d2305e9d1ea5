/*
 * Keeps the balance view's choices in one INI file between runs: measuring settings, job choices,
 * workshop name, window geometry, and whether view and sound are on. Each load opens the file anew
 * and replaces missing or unusable values, so a first run without a file works. Each save goes
 * through store(), which touches only the keys it is given, so the groups are saved independently
 * of each other. A key's spelling must agree between its load and its save.
 */
#include "balance/view/balance_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

#include "balance/sound/balance_sound.h"

// The generic location has no application name in it, hence the directory of its own in the path.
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
    // Without the sync the write would wait until the object is destroyed, and status() could not
    // yet tell whether it failed.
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
    // A missing key keeps the default that BalanceSettings starts with, but text that is no number
    // becomes 0, which goes on to validBalanceSettings.
    loaded.dampingSeconds = settings.value("damping", loaded.dampingSeconds).toDouble();
    loaded.spanSeconds = settings.value("span", loaded.spanSeconds).toInt();
    std::string unit = settings.value("unit").toString().toStdString();
    // A missing or unknown unit name keeps the default unit.
    loaded.unit = unitNamed(unit).value_or(loaded.unit);
    loaded.tolerancePascals = settings.value("tolerance", loaded.tolerancePascals).toDouble();
    loaded.settleSeconds = settings.value("settle", loaded.settleSeconds).toDouble();
    loaded.showRpm = settings.value("rpm", loaded.showRpm).toBool();
    return validBalanceSettings(loaded);
}

void saveBalanceSettings(const BalanceSettings& chosen) {
    // The unit is stored by its name, which unitNamed() turns back on loading, so renaming a unit
    // loses the stored choice.
    store({{"damping", chosen.dampingSeconds},
           {"span", chosen.spanSeconds},
           {"unit", QString::fromUtf8(unitName(chosen.unit).data(),
                                      static_cast<int>(unitName(chosen.unit).size()))},
           {"tolerance", chosen.tolerancePascals},
           {"settle", chosen.settleSeconds},
           {"rpm", chosen.showRpm}});
}

namespace {

// A condition outside its limits is dropped, not moved to the nearest limit: with limits from 0, a
// stored -1 gives no condition, while 0 is a condition of its own.
std::optional<double> conditionIn(const QSettings& settings, const char* key, double least,
                                  double most) {
    bool number = false;
    double value = settings.value(key).toDouble(&number);
    // Both limits are allowed values. A stored NaN fails the comparisons and so counts as no
    // condition.
    return number && value >= least && value <= most ? std::optional<double>(value) : std::nullopt;
}

// No condition is written as an empty string, not skipped: skipping the key would leave the
// earlier number in the file. conditionIn() cannot read the empty string as a number and gives no
// condition again.
QVariant conditionValue(const std::optional<double>& condition) {
    return condition ? QVariant(*condition) : QVariant(QString());
}

}  // namespace

JobSettings loadJobChoices() {
    QSettings settings(balanceSettingsPath(), QSettings::IniFormat);
    JobSettings loaded;
    // Text that is no number reads as 0 and is then clamped like any other count.
    loaded.cylinders = std::clamp(settings.value("cylinders", loaded.cylinders).toInt(),
                                  LeastCylinders, MostCylinders);
    // Any text other than "reference", a missing key included, means pairs.
    loaded.method = settings.value("method").toString() == QStringLiteral("reference")
                        ? CylinderMethod::Reference
                        : CylinderMethod::Pairs;
    JobConditions& conditions = loaded.conditions;
    conditions.idleFromRpm = conditionIn(settings, "idleFrom", 0, MostIdleRpm);
    conditions.idleToRpm = conditionIn(settings, "idleTo", 0, MostIdleRpm);
    conditions.leastTemperature = conditionIn(settings, "leastTemperature",
                                              LeastConditionTemperature, MostConditionTemperature);
    return loaded;
}

void saveJobChoices(const JobSettings& choices) {
    const JobConditions& conditions = choices.conditions;
    store({{"cylinders", choices.cylinders},
           {"method", choices.method == CylinderMethod::Reference ? QStringLiteral("reference")
                                                                  : QStringLiteral("pairs")},
           {"idleFrom", conditionValue(conditions.idleFromRpm)},
           {"idleTo", conditionValue(conditions.idleToRpm)},
           {"leastTemperature", conditionValue(conditions.leastTemperature)}});
}

QString loadWorkshopName() {
    return QSettings(balanceSettingsPath(), QSettings::IniFormat).value("workshop").toString();
}

void saveWorkshopName(const QString& name) {
    store({{"workshop", name}});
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
    // The NaN check has to come before the clamp, which would let NaN through. A stored 1.7
    // becomes 1.0, while a missing, unreadable or infinite value gives the default volume.
    return number && std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0)
                                           : BalanceSound::DefaultVolume;
}

void saveBalanceVolume(double volume) {
    // Stored as given; the limits 0 to 1 are applied on loading.
    store({{"volume", volume}});
}
