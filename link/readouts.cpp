#include "link/readouts.h"

#include <optional>

#include "app/TForm1.h"
#include "link/number_format.h"
#include "link/readings.h"
#include "link/readout_text.h"
#include "link/sentence.h"

namespace {

void show(QLabel* readout, const QString& text) {
    if (readout->text() != text) {
        readout->setText(text);
    }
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
    QLabel* readouts[] = {Form1->St_tlak_l, Form1->St_tlak_r,  Form1->St_tlak_dif,
                          Form1->St_otacky, Form1->St_teplota, Form1->St_napeti};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        show(readouts[i], QString::fromStdString(texts[i]));
    }
    return true;
}

void TForm1::Timer1Timer() {
    for (QLabel* readout : {St_tlak_l, St_tlak_r, St_tlak_dif, St_otacky, St_napeti, St_teplota}) {
        readout->setText(QString::fromUtf8(NoReadingText));
    }
}
