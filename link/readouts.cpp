#include "link/readouts.h"

#include <QPointer>
#include <array>
#include <chrono>
#include <optional>

#include "app/TForm1.h"
#include "link/number_format.h"
#include "link/reading_observer.h"
#include "link/readings.h"
#include "link/readout_text.h"
#include "link/sentence.h"

namespace {

using Clock = std::chrono::steady_clock;
using ReadoutTexts = std::array<QString, 6>;

// The read-outs are painted at most this often. The line brings a sentence every 14 ms at the
// most, so each of its sentences shows at once; only a faster stream skips texts, which keeps
// painting from limiting how many sentences a second are received and recorded.
constexpr auto MinShowInterval = std::chrono::milliseconds(10);

Clock::time_point LastShown;
ReadoutTexts PendingTexts;
QPointer<QTimer> PendingShow;

void show(const ReadoutTexts& texts) {
    QLabel* readouts[] = {Form1->St_tlak_l, Form1->St_tlak_r,  Form1->St_tlak_dif,
                          Form1->St_otacky, Form1->St_teplota, Form1->St_napeti};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (readouts[i]->text() != texts[i]) {
            readouts[i]->setText(texts[i]);
        }
    }
    LastShown = Clock::now();
}

QTimer* pendingShow() {
    if (!PendingShow) {
        PendingShow = new QTimer(Form1);
        PendingShow->setSingleShot(true);
        PendingShow->setTimerType(Qt::PreciseTimer);
        QObject::connect(PendingShow, &QTimer::timeout, [] { show(PendingTexts); });
    }
    return PendingShow;
}

// Shows the texts now, or as soon as the interval since the last showing has passed.
void showSoon(const ReadoutTexts& texts) {
    QTimer* timer = pendingShow();
    PendingTexts = texts;
    if (timer->isActive()) {
        return;
    }
    auto since = Clock::now() - LastShown;
    if (since >= MinShowInterval) {
        show(texts);
        return;
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(MinShowInterval - since);
    timer->start(static_cast<int>(wait.count()));
}

}  // namespace

bool DecodeSentence(const std::string& sentence) {
    std::optional<Reading> reading = decodeSentence(sentence);
    if (!reading) {
        return false;
    }
    Form1->Timer1->start();  // restarts the 1000 ms count
    PressureLeft = reading->pressureLeft;
    PressureRight = reading->pressureRight;
    Rpm = reading->rpm;
    Temperature = reading->temperature;
    Voltage = reading->voltage;
    std::array<std::string, 6> texts = readoutTexts(*reading, NumberFormat);
    ReadoutTexts shown;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        shown[i] = QString::fromStdString(texts[i]);
    }
    showSoon(shown);
    tellReadingDecoded(*reading);
    return true;
}

void TForm1::Timer1Timer() {
    if (PendingShow) {
        PendingShow->stop();
    }
    for (QLabel* readout : {St_tlak_l, St_tlak_r, St_tlak_dif, St_otacky, St_napeti, St_teplota}) {
        readout->setText(QString::fromUtf8(NoReadingText));
    }
    tellReadingsBlanked();
}
