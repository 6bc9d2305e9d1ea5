#include "balance/view/control_strip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "balance/model/balance_text.h"
#include "balance/model/units.h"
#include "balance/sound/sound_output.h"
#include "balance/view/balance_settings.h"
#include "balance/view/view_text.h"

namespace {

// A spin box for a decimal value that takes a typed comma as the decimal point: the view shows
// a full stop, and a Czech keyboard's number pad types a comma.
class DecimalBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& position) const override {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return QDoubleSpinBox::validate(text, position);
    }
};

QString unitSuffix(PressureUnit unit) {
    return QStringLiteral(" ") + qText(unitName(unit));
}

// The caption names its control. A list's own name stays its current choice (Qt's on Linux), and
// the caption names it by the label relation; see describeChoices.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    if (qobject_cast<QComboBox*>(buddy) == nullptr) {
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    }
    return label;
}

// Why there is no sound, in the language set: the program's own words, and the reason as the
// system gives it, or the program's when the system did not answer.
QString soundTrouble(const std::string& text) {
    std::string start = std::string(NoSoundOutputText) + ": ";
    if (!text.starts_with(start)) {
        return QString::fromStdString(text);
    }
    std::string reason = text.substr(start.size());
    return viewText(NoSoundOutputText) + QStringLiteral(": ") +
           (reason == SoundTimedOutText ? viewText(SoundTimedOutText)
                                        : QString::fromStdString(reason));
}

}  // namespace

ControlStrip::ControlStrip(QWidget* parent, BalanceSound& sound) : QWidget(parent), sound_(sound) {
    createSettingControls();
    createButtons();
    createSoundControls();
    keysLine = new QLabel(viewText(BalanceKeysText), this);
    keysLine->setForegroundRole(QPalette::PlaceholderText);  // quiet: a reminder, not a value
    layOut();
    connect(damping, &QDoubleSpinBox::valueChanged, this, &ControlStrip::chooseSettings);
    connect(tolerance, &QDoubleSpinBox::valueChanged, this, &ControlStrip::chooseTolerance);
    connect(settleTime, &QDoubleSpinBox::valueChanged, this, &ControlStrip::chooseSettings);
    connect(span, &QComboBox::currentIndexChanged, this, &ControlStrip::chooseSettings);
    connect(unit, &QComboBox::currentIndexChanged, this, &ControlStrip::chooseSettings);
    connect(rpmCurve, &QCheckBox::toggled, this, &ControlStrip::chooseSettings);
    connect(soundBox, &QCheckBox::toggled, this, &ControlStrip::toggleSound);
    connect(volume, &QSlider::valueChanged, this, &ControlStrip::chooseVolume);
    connect(volume, &QSlider::sliderReleased, this, &ControlStrip::saveVolume);
    volume->installEventFilter(this);
    connect(pauseButton, &QPushButton::toggled, this, [this](bool paused) {
        pauseButton->setText(paused ? tr("Pokračovat") : tr("Pozastavit"));
    });
}

void ControlStrip::createSettingControls() {
    damping = new DecimalBox(this);
    damping->setRange(0, MostDampingSeconds);
    damping->setSingleStep(0.1);
    damping->setDecimals(1);
    damping->setSuffix(QStringLiteral(" s"));
    damping->setSpecialValueText(tr("vypnuto"));
    span = new QComboBox(this);
    for (int seconds : GraphSpans) {
        span->addItem(QString::number(seconds) + QStringLiteral(" s"), seconds);
    }
    unit = new QComboBox(this);
    for (PressureUnit choice : PressureUnits) {
        unit->addItem(qText(unitChoiceName(choice)), static_cast<int>(choice));
    }
    tolerance = new DecimalBox(this);
    settleTime = new DecimalBox(this);
    settleTime->setRange(LeastSettleSeconds, MostSettleSeconds);
    settleTime->setSingleStep(0.5);
    settleTime->setDecimals(1);
    settleTime->setSuffix(QStringLiteral(" s"));
    // A typed value counts once it is entered, not at each key.
    for (QDoubleSpinBox* box : {damping, tolerance, settleTime}) {
        box->setKeyboardTracking(false);
    }
    rpmCurve = new QCheckBox(tr("&otáčky v grafu"), this);
}

void ControlStrip::createButtons() {
    resetButton = new QPushButton(tr("Reset"), this);
    resetButton->setToolTip(tr("Vynuluje min/max a tlumení (R)"));
    pauseButton = new QPushButton(tr("Pozastavit"), this);
    pauseButton->setCheckable(true);
    pauseButton->setToolTip(tr("Zastaví pohyb zobrazení; příjem i záznam běží dál (mezerník)"));
}

void ControlStrip::createSoundControls() {
    soundBox = new QCheckBox(tr("&zvuk"), this);
    soundBox->setToolTip(tr(
        "Mimo toleranci pípání: nízké (600 Hz), je-li výš L, vysoké (1000 Hz), je-li výš P, "
        "tím rychlejší, čím blíž je tolerance. V toleranci tichý tón 440 Hz. Ve stereu zní pípání "
        "i tón ze strany, která je výš (L vlevo, P vpravo); tón v toleranci kolísá tím hlouběji a "
        "rychleji, čím dál je rozdíl od nuly; v nule zní stále, uprostřed. Dvojtón: ustáleno; "
        "dvě hluboká pípnutí: data přestala chodit (Z)"));
    volume = new QSlider(Qt::Horizontal, this);
    volume->setRange(0, 100);
    volume->setPageStep(10);
}

bool ControlStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == volume && event->type() == QEvent::FocusOut) {
        saveVolume();  // the steps of the keys, or of the wheel, are over
    }
    return QWidget::eventFilter(watched, event);
}

void ControlStrip::layOut() {
    auto* controls = new QGridLayout;
    controls->addWidget(caption(tr("&tlumení"), damping), 0, 0);
    controls->addWidget(damping, 0, 1);
    controls->addWidget(caption(tr("&jednotka"), unit), 0, 2);
    controls->addWidget(unit, 0, 3);
    controls->addWidget(caption(tr("to&lerance"), tolerance), 0, 4);
    controls->addWidget(tolerance, 0, 5);
    controls->addWidget(caption(tr("&graf"), span), 1, 0);
    controls->addWidget(span, 1, 1);
    controls->addWidget(caption(tr("&ustálení po"), settleTime), 1, 2);
    controls->addWidget(settleTime, 1, 3);
    controls->addWidget(rpmCurve, 1, 4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addWidget(pauseButton);
    controls->addLayout(buttons, 0, 6);
    auto* sound = new QHBoxLayout;
    sound->addWidget(soundBox);
    sound->addWidget(caption(tr("&hlasitost"), volume));
    sound->addWidget(volume, 1);
    controls->addLayout(sound, 1, 6);
    // The strip is a part of the window's column: no margins of its own.
    auto* strip = new QVBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addLayout(controls);
    strip->addWidget(keysLine);
}

void ControlStrip::showSettings(const BalanceSettings& settings) {
    shown_ = settings;
    QSignalBlocker blockDamping(damping), blockSpan(span), blockUnit(unit), blockSettle(settleTime),
        blockRpm(rpmCurve);
    damping->setValue(settings.dampingSeconds);
    span->setCurrentIndex(span->findData(settings.spanSeconds));
    unit->setCurrentIndex(unit->findData(static_cast<int>(settings.unit)));
    settleTime->setValue(settings.settleSeconds);
    rpmCurve->setChecked(settings.showRpm);
    showToleranceControl();
    describeChoices();
}

// A screen reader reads a list by its caption and role only: its choice is given as its
// description too, which is read after them.
void ControlStrip::describeChoices() {
    for (QComboBox* box : {span, unit}) {
        box->setAccessibleDescription(box->currentText());
    }
}

// The tolerance in the chosen unit, in steps of about 50 Pa.
void ControlStrip::showToleranceControl() {
    QSignalBlocker block(tolerance);
    int decimals = unitDecimals(shown_.unit);
    double finest = std::pow(10.0, -decimals);
    double step = std::round(fromPascals(50, shown_.unit) / finest) * finest;
    tolerance->setDecimals(decimals);
    tolerance->setRange(fromPascals(LeastTolerancePascals, shown_.unit),
                        fromPascals(MostTolerancePascals, shown_.unit));
    tolerance->setSingleStep(std::max(step, finest));
    tolerance->setSuffix(unitSuffix(shown_.unit));
    tolerance->setValue(fromPascals(shown_.tolerancePascals, shown_.unit));
}

void ControlStrip::chooseSettings() {
    describeChoices();
    BalanceSettings chosen = shown_;
    chosen.dampingSeconds = damping->value();
    chosen.spanSeconds = span->currentData().toInt();
    chosen.unit = static_cast<PressureUnit>(unit->currentData().toInt());
    chosen.settleSeconds = settleTime->value();
    chosen.showRpm = rpmCurve->isChecked();
    emit settingsChosen(chosen);
}

// Only a change of its own sets the tolerance: shown rounded in the unit, it stays as it was
// when other choices change.
void ControlStrip::chooseTolerance() {
    BalanceSettings chosen = shown_;
    chosen.tolerancePascals = toPascals(tolerance->value(), chosen.unit);
    emit settingsChosen(chosen);
}

// The sound is off until asked for, unless it was on when the view was last left; without an
// output the box says why, as soon as the sound's writer has found out.
void ControlStrip::offerSound() {
    {
        QSignalBlocker block(volume);
        volume->setValue(static_cast<int>(std::lround(loadBalanceVolume() * 100)));
    }
    sound_.setVolume(volume->value() / 100.0);
    soundBox->setChecked(loadBalanceSoundOn());
    if (!soundBox->isChecked()) {
        sound_.probe();  // a start finds out as well
    }
}

void ControlStrip::toggleSound(bool on) {
    saveBalanceSoundOn(on);
    if (on) {
        sound_.start();
    } else {
        sound_.stop();
    }
}

// The volume is heard at once and stored when the choice is over: the slider let go, the
// focus gone or the window closed.
void ControlStrip::chooseVolume(int percent) {
    sound_.setVolume(percent / 100.0);
    volumeUnsaved_ = true;
}

void ControlStrip::saveVolume() {
    if (volumeUnsaved_) {
        saveBalanceVolume(volume->value() / 100.0);
        volumeUnsaved_ = false;
    }
}

void ControlStrip::soundChanged() {
    if (!sound_.failure().empty()) {
        soundFailed();
    }
}

// The output could not be opened or failed: the box says why. The choice stays as it was made.
void ControlStrip::soundFailed() {
    sound_.stop();
    QSignalBlocker block(soundBox);
    soundBox->setChecked(false);
    soundBox->setEnabled(false);
    soundBox->setToolTip(soundTrouble(sound_.failure()));
}
