// The faces the Windows build gets for the ones Windows draws its controls in, and the view's
// texts drawn in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>

#include "balance/view/balance_window.h"
#include "tests/balance/view/balance_view_fixture.h"

namespace {

class WindowsFonts : public ::testing::Test, public BalanceViewFixture {};

// Pixels of the control that are darker than its light background: the strokes of its text.
int darkPixels(QWidget* control) {
    const QImage picture = control->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

TEST_F(WindowsFonts, WindowsFacesAreDrawnInASansFaceOfTheirMetrics) {
    const std::string sans = "Liberation Sans";
    for (const char* family : {"Tahoma", "Segoe UI", "MS Shell Dlg 2"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family().toStdString(), sans);
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), sans)
        << "the controls' default face";
}

TEST_F(WindowsFonts, TheViewsSpinBoxesShowTheirValues) {
    BalanceWindow* view = openByKey();
    ASSERT_NE(view, nullptr);
    for (QAbstractSpinBox* box : view->findChildren<QAbstractSpinBox*>()) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        auto* field = box->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        ASSERT_FALSE(field->text().isEmpty());
        const int drawn = darkPixels(field);
        field->clear();
        EXPECT_GT(drawn, darkPixels(field) + 20) << "the text's strokes are drawn";
    }
}

}  // namespace
