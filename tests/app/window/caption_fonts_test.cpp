// The captions of the main window in the fonts that are installed. The layout was drawn for
// Arial's metrics: with Liberation Sans (Arial's metrics) it stays as drawn; with a wider font
// every caption still fits the room the layout gives it. ctest runs these once with the machine's
// fonts and once with only DejaVu (FONTCONFIG_FILE).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "tests/support/window_fixture.h"

namespace {

class CaptionFonts : public ::testing::Test, public WindowFixture {};

// The family fontconfig gives for a name, as the program's fonts are found.
QString fontconfigMatch(const QString& name) {
    QProcess match;
    match.start("fc-match", {"-f", "%{family[0]}", name});
    match.waitForFinished();
    return QString::fromUtf8(match.readAllStandardOutput());
}

// A caption's right edge in its parent's coordinates.
int rightOf(const QWidget* widget) {
    return widget->x() + widget->width();
}

int textWidth(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text());
}

struct Room {
    const char* name;
    const QLabel* caption;
    int right;  // the caption's text ends a few pixels before this
};

TEST_F(CaptionFonts, EveryCaptionFitsTheRoomTheLayoutGivesIt) {
    // The run with only DejaVu measures DejaVu, not whatever face fontconfig falls back on.
    if (const char* only = std::getenv("QUOVERA_ONLY_FONT")) {
        ASSERT_EQ(fontconfigMatch("Arial").toStdString(), only) << only << " is not installed";
    }
    startWindow();
    TForm1& f = *form;
    ASSERT_EQ(QFontInfo(f.Label3->font()).family(), fontconfigMatch("Arial"))
        << "the captions are in the font fontconfig gives for Arial";

    const Room rooms[] = {
        {"tlak", f.Label1, f.St_tlak_l->x()},
        {"dif.", f.Label2, f.St_tlak_dif->x()},
        {"otáčky", f.Label3, f.St_otacky->x()},
        {"teplota", f.Label4, f.St_teplota->x()},
        {"napětí", f.Label5, f.St_napeti->x()},
        {"poznámka:", f.Label6, f.Ed_pozn->x()},
        {"prům. okno", f.Label7, f.Ed_pn->x()},
        {"Soubor existuje. Přepsat?", f.Label8, f.Panel1->contentsRect().right() + 1},
        {"Prům. okno je příliš dlouhé", f.Label9, f.Panel2->contentsRect().right() + 1},
        {"doporučená hodnota pro záznam je 330 vz. ", f.Label10,
         f.Panel2->contentsRect().right() + 1},
        {"Upravit?", f.Label11, f.Panel2->contentsRect().right() + 1},
    };
    for (const Room& room : rooms) {
        EXPECT_LE(room.caption->x() + textWidth(room.caption), room.right - 4) << room.name;
        EXPECT_GE(rightOf(room.caption), room.caption->x() + textWidth(room.caption))
            << room.name << " is cut by its own label";
    }

    // The layout shown at the start is not cut (an editable selector scrolls a longer text).
    QStyleOptionComboBox option;
    option.initFrom(f.ComboBox1);
    option.editable = true;
    const int field = f.ComboBox1->style()
                          ->subControlRect(QStyle::CC_ComboBox, &option,
                                           QStyle::SC_ComboBoxEditField, f.ComboBox1)
                          .width();
    const QString shown = f.ComboBox1->currentText();
    EXPECT_LE(f.ComboBox1->lineEdit()->fontMetrics().horizontalAdvance(shown), field)
        << shown.toStdString();
}

struct Designed {
    const char* name;
    const QWidget* control;
    int pixelSize;
    bool bold;
};

// The two questions of the panels were cut at their panel's edge in the size drawn; they are
// smaller, as the fit test checks.
TEST_F(CaptionFonts, AreLiberationSansAtTheSizesDrawnForArial) {
    startWindow();
    TForm1& f = *form;
    const Designed designed[] = {
        {"tlak", f.Label1, 27, true},        {"dif.", f.Label2, 24, false},
        {"otáčky", f.Label3, 27, true},      {"teplota", f.Label4, 27, true},
        {"napětí", f.Label5, 27, true},      {"poznámka:", f.Label6, 13, true},
        {"prům. okno", f.Label7, 13, true},  {"doporučená", f.Label10, 11, false},
        {"Upravit?", f.Label11, 21, false},  {"zobrazení", f.ComboBox1, 11, false},
        {"read-out", f.St_otacky, 27, true}, {"window", &f, 11, false},
    };
    for (const Designed& d : designed) {
        const QFontInfo font(d.control->font());
        EXPECT_EQ(font.family(), "Liberation Sans") << d.name;
        EXPECT_EQ(font.pixelSize(), d.pixelSize) << d.name;
        EXPECT_EQ(font.bold(), d.bold) << d.name;
    }
}

}  // namespace
