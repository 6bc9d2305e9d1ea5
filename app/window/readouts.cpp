#include "app/window/readouts.h"

#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "app/window/TForm1.h"
#include "link/number_format.h"
#include "link/reading_observer.h"
#include "link/readings.h"
#include "link/readout_text.h"
#include "link/receive_worker.h"
#include "link/sentence.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point LastPainted;
Clock::duration PaintedPeriod;  // the painting period when the read-outs were last painted
Clock::time_point LastDecoded;
QPointer<QTimer> PaintLater;

// The read-outs are painted at most once every two frames of the window's screen (33 ms at
// 60 Hz), which keeps every text within two frames of its sentence.
Clock::duration paintingPeriod() {
    const qreal hertz = Form1->screen() ? Form1->screen()->refreshRate() : 0;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(2 / (hertz >= 1 ? hertz : 60)));
}

void paintReadouts() {
    PaintLater->stop();
    for (TReadout* readout : readoutsOf(*Form1)) {
        readout->paintPending();
    }
    LastPainted = Clock::now();
    PaintedPeriod = paintingPeriod();
}

QTimer* paintLater() {
    if (!PaintLater) {
        PaintLater = new QTimer(Form1);
        PaintLater->setSingleShot(true);
        PaintLater->setTimerType(Qt::PreciseTimer);
        QObject::connect(PaintLater, &QTimer::timeout, paintReadouts);
    }
    return PaintLater;
}

// The texts are painted with this sentence when a period has passed since the last painting;
// otherwise a period from now, unless a later sentence paints its own texts first. At the
// line's 72 sentences a second that paints every third sentence, the two between overtaken
// within 28 ms; a faster stream is painted once a period, the latest texts winning.
void paintSoon() {
    QTimer* timer = paintLater();
    if (Clock::now() - LastPainted >= PaintedPeriod) {
        paintReadouts();
    } else if (!timer->isActive()) {
        timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(PaintedPeriod));
    }
}

std::chrono::milliseconds watchdogTimeLeft() {
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(
                                                      LastDecoded + NoReadingAfter - Clock::now()));
}

}  // namespace

std::array<TReadout*, 6> readoutsOf(const TForm1& form) {
    return {form.St_tlak_l, form.St_tlak_r,  form.St_tlak_dif,
            form.St_otacky, form.St_teplota, form.St_napeti};
}

bool DecodeSentence(const std::string& sentence, AcceptanceTime acceptedAt) {
    std::optional<Reading> reading = decodeSentence(sentence);
    if (!reading) {
        return false;
    }
    LastDecoded = acceptedAt;  // restarts the watchdog's count
    PressureLeft = reading->pressureLeft;
    PressureRight = reading->pressureRight;
    Rpm = reading->rpm;
    Temperature = reading->temperature;
    Voltage = reading->voltage;
    std::array<std::string, 6> texts = readoutTexts(*reading, NumberFormat);
    std::array<TReadout*, 6> shown = readoutsOf(*Form1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        shown[i]->setText(QString::fromStdString(texts[i]), TReadout::Paint::Later);
    }
    paintSoon();
    tellReadingDecoded(*reading, acceptedAt);
    return true;
}

// Restarting the timer with every sentence would unregister and register it 72 times a second;
// instead a timer that fires within a second of the last sentence is set to the rest of it.
void TForm1::Timer1Timer() {
    if (std::chrono::milliseconds left = watchdogTimeLeft(); left.count() > 0) {
        Timer1->start(left);
        return;
    }
    if (Timer1->intervalAsDuration() != NoReadingAfter) {
        Timer1->start(NoReadingAfter);
    }
    if (PaintLater) {
        PaintLater->stop();
    }
    for (TReadout* readout : readoutsOf(*this)) {
        readout->setText(QString::fromUtf8(NoReadingText));
    }
    tellReadingsBlanked(SerialLink && SerialLink->isOpen());
}
