// Both windows on the screen the test runs on, whatever its size and scaling: the build's
// test list runs this on screens of 1366 x 768 and 1920 x 1080 at 100 to 200 %.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <string>
#include <vector>

#include "balance/view/balance_window.h"
#include "tests/balance/view/balance_view_fixture.h"

namespace {

class ScreenScaling : public ::testing::Test, public BalanceViewFixture {};

std::string text(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
           std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

// The window's frame lies in the screen's free area.
void expectOnTheScreen(QWidget* window) {
    const QRect room = window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->frameGeometry()))
        << text(window->frameGeometry()) << " in " << text(room);
}

// Scrolled to in the window's scroller, each of the controls lies wholly in the window and on the
// screen.
void expectInReach(QWidget* window, QScrollArea* scroller, const QList<QWidget*>& controls) {
    ASSERT_TRUE(WindowFixture::waitFor([&] { return scroller->size() == window->size(); }));
    const QRect room = window->screen()->availableGeometry();
    for (QWidget* control : controls) {
        // Its middle shown with half its size around it: the whole control.
        const QPoint middle = control->mapTo(scroller->widget(), control->rect().center());
        scroller->ensureVisible(middle.x(), middle.y(), control->width() / 2 + 1,
                                control->height() / 2 + 1);
        const QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
        SCOPED_TRACE(control->metaObject()->className() + (" " + text(shown)));
        EXPECT_TRUE(window->rect().contains(shown));
        EXPECT_TRUE(room.contains(QRect(window->mapToGlobal(shown.topLeft()), shown.size())));
    }
}

// Each control of the main window: the controls on the window's sheet, in its groups and in its
// question panels (shown for the look).
void expectEveryControlInReach(TForm1* form) {
    auto* scroller = form->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    form->Panel1->show();
    form->Panel2->show();
    const QList<QWidget*> holders = {scroller->widget(), form->GroupBox1, form->GroupBox2,
                                     form->Panel1, form->Panel2};
    QList<QWidget*> controls;
    for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
        if (!holders.contains(control) && holders.contains(control->parentWidget())) {
            controls.append(control);
        }
    }
    expectInReach(form, scroller, controls);
}

// Each control of the view that takes the focus, in its sheet or in the job panel's own scroller
// (which then is in reach), and the line of the keys.
void expectEveryControlInReach(BalanceWindow* view) {
    auto* scroller = view->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroller, nullptr);
    // It scrolls down only where the window is lower than the sheet's least size, and never across.
    ASSERT_TRUE(WindowFixture::waitFor([&] { return scroller->size() == view->size(); }));
    QCoreApplication::sendPostedEvents(scroller, QEvent::MetaCall);  // its bars shown or hidden
    EXPECT_EQ(scroller->verticalScrollBar()->isVisible(),
              scroller->widget()->minimumHeight() > view->height());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    QList<QWidget*> controls = {view->controls->keysLine};
    for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
        QWidget* holder = control->parentWidget();
        while (qobject_cast<QScrollArea*>(holder) == nullptr) {
            holder = holder->parentWidget();
        }
        const bool takesFocus = (control->focusPolicy() & Qt::TabFocus) != 0;
        if (control->isVisible() && (takesFocus || holder != scroller)) {
            controls.append(holder == scroller ? control : holder);
        }
    }
    expectInReach(view, scroller, controls);
}

// Each input of the view given the focus, as by a click or the keyboard, from the bar down to the
// control strip and back, is scrolled into the window.
void expectTheFocusScrolledTo(BalanceWindow* view) {
    ASSERT_TRUE(BalanceViewFixture::activate(view));
    std::vector<QWidget*> inputs = viewInputs(view);
    inputs.push_back(view->bar);
    for (QWidget* input : inputs) {
        if (!input->isEnabled()) {
            continue;  // the sound box, where no sound output could be opened
        }
        input->setFocus();
        ASSERT_TRUE(WindowFixture::waitFor([&] { return QApplication::focusWidget() == input; }));
        const QRect shown(input->mapTo(view, QPoint(0, 0)), input->size());
        SCOPED_TRACE(input->metaObject()->className() + (" " + text(shown)));
        EXPECT_TRUE(view->rect().contains(shown));
    }
}

// Asked for pictures (scripts/screenshot-scaling), the screen as the user sees it with the main
// window alone, into <name>-main.png, and with the view opened from it, into <name>-view.png.
void takePicturesIfAsked(BalanceViewFixture& fixture) {
    const QString name = qEnvironmentVariable("QUOVERA_SCREEN_PICTURE");
    if (name.isEmpty()) {
        return;
    }
    fixture.stream(51234, 52468, 1000);
    EXPECT_TRUE(fixture.form->screen()->grabWindow(0).save(name + "-main.png"));
    BalanceWindow* view = fixture.openByKey();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WindowFixture::waitFor([&] { return view->isVisible(); }));
    fixture.stream(51234, 52468, 1000);
    EXPECT_TRUE(view->screen()->grabWindow(0).save(name + "-view.png"));
}

TEST_F(ScreenScaling, TheMainWindowLiesOnTheScreenWithEveryControlInReach) {
    ASSERT_TRUE(waitFor([&] { return form->isVisible(); }));
    expectOnTheScreen(form.get());
    expectEveryControlInReach(form.get());
    takePicturesIfAsked(*this);
}

TEST_F(ScreenScaling, TheViewLiesOnTheScreenWithEveryControlInReach) {
    BalanceWindow* view = openByKey();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    expectOnTheScreen(view);
    const QRect room = view->screen()->availableGeometry();
    EXPECT_LE(view->minimumWidth(), room.width());
    EXPECT_LE(view->minimumHeight(), room.height());
    expectEveryControlInReach(view);
    expectTheFocusScrolledTo(view);
}

// A place kept on another screen, or at another scaling, that is off this screen comes back.
TEST_F(ScreenScaling, TheViewKeptOffTheScreenComesBackOnIt) {
    BalanceWindow* view = openByKey();
    ASSERT_NE(view, nullptr);
    const QRect room = view->screen()->availableGeometry();
    view->move(room.bottomRight() - QPoint(40, 40));
    ASSERT_TRUE(waitFor([&] { return view->pos() == room.bottomRight() - QPoint(40, 40); }));
    view->close();
    ASSERT_TRUE(waitFor([] { return openedBalanceWindow() == nullptr; }));
    view = openByKey();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    expectOnTheScreen(view);
}

}  // namespace
