/*
 * Joins a simulated instrument to the main window for the balance tests, and opens, feeds and
 * reads the view. The simulator's own rate is zero, so the readings are the sentences a test
 * sends. They go out from the test's own thread, and the waits between them let the event loop
 * take them in and paint.
 */
#include "tests/balance/view/balance_view_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <chrono>

BalanceViewFixture::BalanceViewFixture() {
    sim::Options quiet;
    quiet.rate = 0;
    instrument = std::make_unique<sim::InstrumentSim>(quiet);
    // The link is made before the window starts, so COM2 is there from its first look.
    instrument->linkAs(config.path(), "COM2");
    startWindow();
}

BalanceViewFixture::~BalanceViewFixture() {
    // The window belongs to the base class and would outlive the simulator, a member here; it has
    // to end first.
    form.reset();
}

std::string BalanceViewFixture::sentence(int left, int right, int rpm, double temperature) {
    return sim::formatSentence({left, right, temperature, 12.6, rpm}) + "\r\n";
}

void BalanceViewFixture::stream(int left, int right, int milliseconds, int rpm,
                                double temperature) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The clock ends the loop, not a count: 100 ms give at most about five sentences, fewer on a
    // slow machine.
    while (std::chrono::steady_clock::now() < until) {
        instrument->sendRaw(sentence(left, right, rpm, temperature));
        QTest::qWait(20);
    }
}

bool BalanceViewFixture::activate(QWidget* window) {
    window->activateWindow();
    return waitFor([window] { return QApplication::activeWindow() == window; });
}

BalanceWindow* BalanceViewFixture::openByKey() {
    EXPECT_TRUE(activate(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F2);
    return openedBalanceWindow();
}

BalanceWindow* BalanceViewFixture::openUndamped() {
    BalanceWindow* view = openByKey();
    EXPECT_NE(view, nullptr);
    view->controls->damping->setValue(0);
    return view;
}

bool BalanceViewFixture::showsDigits(BalanceWindow* view, const char* text) {
    return waitFor([&] { return view->differenceDigits->text() == QString::fromUtf8(text); });
}

std::vector<QWidget*> viewInputs(BalanceWindow* view) {
    const ControlStrip* strip = view->controls;
    return {view->bar,          strip->damping,    strip->span,     strip->unit,
            strip->tolerance,   strip->settleTime, strip->rpmCurve, strip->resetButton,
            strip->pauseButton, strip->soundBox,   strip->volume};
}

QString controlState(QWidget* control) {
    if (auto* box = qobject_cast<QAbstractSpinBox*>(control)) {
        return box->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // An opened list counts as a change, since Space opens one without changing its text.
        return list->currentText() + (list->view()->isVisible() ? " open" : "");
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text() + (button->isChecked() ? " checked" : "") +
               (button->isDown() ? " down" : "");
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        return QString::number(slider->value());
    }
    // Other widgets give an empty text, so before and after compare equal whatever a key did.
    return QString();
}
