/*
 * Drives the balance view through the main window and a simulated instrument, and checks what it
 * draws, announces, remembers and does at each key. A test opens the view, sends pairs of
 * pressures and waits for the texts, because the view paints on its own timer and not as a
 * sentence arrives. Where single frames matter, a lambda on the view's frameShown signal samples
 * the widgets as they are drawn. A restart of the program is played by resetting the form and
 * calling startWindow again. The language outlives the window, so the English tests put Czech back
 * at their end.
 */
#include <gtest/gtest.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <qcustomplot.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/command_line.h"
#include "app/translation.h"
#include "app/window/balance_entry.h"
#include "balance/model/balance_text.h"
#include "balance/view/balance_settings.h"
#include "balance/view/balance_window.h"
#include "balance/view/state_sign.h"
#include "tests/balance/model/session_marks.h"
#include "tests/balance/view/balance_view_fixture.h"
#include "tests/support/window_fixture.h"
#include "tools/record_replay.h"
#include "tools/session.h"

namespace {

// The test framework makes a new object for each test, so each one starts with its own simulator
// and main window, and the fixture's destructor closes them.
class BalanceWindowTest : public ::testing::Test, public BalanceViewFixture {};

// As when an assistive tool is running: only then does Qt hand its events on.
void setAccessibilityActive(bool active) {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    // A platform plugin may have no accessibility object. The assertion returns from this helper
    // alone: the calling test is marked as failed but runs on.
    ASSERT_NE(accessibility, nullptr);
    accessibility->setActive(active);
}

// Reads a widget the way a screen reader does, through its text interface and from the first
// character to the last. A widget without that interface gives an empty text, which then fails the
// caller's comparison.
QString accessibleValue(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = accessible->textInterface();
    return text ? text->text(0, text->characterCount()) : QString();
}

QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Looks a curve up by its name, as the legend shows it. The first of that name wins, and null
// comes back when there is none, so a caller has to assert the result before using it.
QCPGraph* curveNamed(QCustomPlot* plot, const QString& name) {
    for (int i = 0; i < plot->graphCount(); ++i) {
        if (plot->graph(i)->name() == name) {
            return plot->graph(i);
        }
    }
    return nullptr;
}

TEST_F(BalanceWindowTest, F2OpensTheViewBesideAnUnchangedMainWindow) {
    // The size and one read-out's place are taken before F2, so that anything the opening moves in
    // the main window shows in the comparison afterwards.
    QRect readout = form->St_tlak_l->geometry();
    QSize size = form->size();
    EXPECT_EQ(openedBalanceWindow(), nullptr);
    BalanceWindow* view = openByKey();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Quovera - vyvážení"));
    EXPECT_EQ(form->St_tlak_l->geometry(), readout);
    EXPECT_EQ(form->size(), size);
    EXPECT_GE(view->minimumWidth(), 480);
    EXPECT_GE(view->minimumHeight(), 360);
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_EQ(openedBalanceWindow(), view) << "a second F2 brings the same view forward";
}

// The view is a window of its own, which the user can put behind the main window: not its child,
// which stays above its parent (a window it owns on Windows, a transient one on X11). It still
// goes with the main window: closed alone it leaves the main window open, and it is deleted
// with the main window.
TEST_F(BalanceWindowTest, TheViewIsAWindowOfItsOwnThatGoesWithTheMainWindow) {
    // A QPointer turns null by itself when its object is deleted. The test can therefore tell a
    // deleted view from a hidden one without touching freed memory.
    QPointer<BalanceWindow> view = openByKey();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), nullptr);
    ASSERT_NE(view->windowHandle(), nullptr);
    EXPECT_EQ(view->windowHandle()->transientParent(), nullptr);
    ASSERT_TRUE(activate(form.get()));
    EXPECT_TRUE(view->isVisible()) << "behind the main window, still open";
    view->close();
    // A closed view is deleted only once the event loop runs, hence the wait. Further down, the
    // reset of the main window deletes it before returning, so there the pointer is checked at
    // once.
    ASSERT_TRUE(waitFor([&] { return view.isNull(); }));
    EXPECT_TRUE(form->isVisible());
    view = openByKey();
    ASSERT_NE(view, nullptr);
    form.reset();
    EXPECT_TRUE(view.isNull()) << "deleted with the main window";
}

TEST_F(BalanceWindowTest, FirstOpenedTheViewTakesTwoThirdsOfTheScreen) {
    BalanceWindow* view = openByKey();
    ASSERT_NE(view, nullptr);
    QSize room = view->screen()->availableGeometry().size();
    // An available area of 1920 by 1080 gives 1280 by 720. On a screen so small that two thirds
    // fall below the minimum, expandedTo takes the minimum for width and height each on its own.
    EXPECT_EQ(view->size(), (room * 2 / 3).expandedTo(view->minimumSize()));
    EXPECT_GE(view->minimumHeight(), BalanceWindow::LeastHeight);
}

// The view's rows laid out now, for the size and the fonts just changed: the window's layout and
// the one on the sheet in it that holds the rows.
void layOutNow() {
    // A null receiver means that the pending layout requests of every object are delivered, so
    // nested layouts are done as well. Places read straight after a resize would otherwise still
    // be the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Where a part of the view is in the window, inside the control strip too.
QRect placeIn(const QWidget* window, const QWidget* part) {
    // A widget's own geometry is relative to its direct parent. Mapped to the window, parts nested
    // at different depths get rectangles that can be compared with one another.
    return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
}

// At every size from the least one on, the digits are at least a fifth of the window high, and
// nothing is cut or covers anything else; also back at the least size from full screen.
void expectNothingCutAtEverySize(BalanceWindow* view) {
    const QSize sizes[] = {view->minimumSize(), {1280, 720},  {1366, 768},
                           {1600, 900},         {1920, 1080}, view->minimumSize()};
    for (QSize size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        view->resize(size);
        // A window system may grant the new size later than resize returns, so nothing is measured
        // until the view really has it.
        ASSERT_TRUE(WindowFixture::waitFor([&] { return view->size() == size; }));
        layOutNow();
        QFontMetrics digits(view->differenceDigits->font());
        // The tight box is the height of the drawn figure, without the spare room of a text line.
        // In a window 720 pixels high the 0 must be at least 144 pixels tall.
        EXPECT_GE(digits.tightBoundingRect(QStringLiteral("0")).height() * 5, view->height());
        // A long text is measured instead of the one shown. The callers' streams give only 0.50
        // kPa, yet a negative difference with two figures before the point has to fit too.
        EXPECT_LE(digits.horizontalAdvance(QStringLiteral("-99.99 kPa")),
                  view->differenceDigits->width());
        EXPECT_GE(view->differenceDigits->height(),
                  digits.tightBoundingRect(QStringLiteral("-99.99 kPa")).height());
        std::vector<QWidget*> parts = viewInputs(view);
        parts.insert(parts.end(),
                     {view->stateSign, view->toleranceMark, view->settledMark, view->noReadingCause,
                      view->differenceDigits, view->percentDigits, view->holdMaximum,
                      view->holdMinimum, view->rpmDigits, view->graph, view->controls->keysLine});
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QWidget* part = parts[i];
            std::string name =
                accessibleName(part).toStdString() + " " + part->metaObject()->className();
            EXPECT_TRUE(view->rect().contains(placeIn(view, part))) << name;
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
            if (part != view->differenceDigits) {  // as high as its glyphs, checked above
                EXPECT_GE(part->height(), part->minimumSizeHint().height()) << name;
            }
            // A label cuts a text that is too long without any sign of it, so the text's width in
            // the label's own font is compared with the width the label got.
            if (auto* label = qobject_cast<QLabel*>(part)) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << name;
            }
            // Each pair is compared once, and only while both parts are visible. The settled mark
            // is hidden while the cause of no data shows, so the place a hidden part last had must
            // not count as an overlap.
            for (std::size_t j = i + 1; j < parts.size() && part->isVisible(); ++j) {
                EXPECT_FALSE(parts[j]->isVisible() &&
                             placeIn(view, part).intersects(placeIn(view, parts[j])))
                    << name << " covers " << parts[j]->metaObject()->className();
            }
        }
    }
}

// A tick label as a box to test for overlap and a text that names it in a failure. The box has its
// real height and place but a token width of 1, because only labels on the same side of the graph
// are compared.
struct TickLabel {
    QRectF box;
    std::string text;
};

// The ticks an axis shows: those within its range, with their labels.
std::vector<std::pair<double, QString>> shownTicks(QCPAxis* axis) {
    QVector<double> ticks = axis->tickVector();
    QVector<QString> texts = axis->tickVectorLabels();
    std::vector<std::pair<double, QString>> shown;
    for (int i = 0; i < ticks.size(); ++i) {
        // The tick vector can hold ticks just outside the range, for which no label is drawn.
        // Counted in, they could make a panel with a single label seem to have the two it needs.
        if (axis->range().contains(ticks[i])) {
            // Where there are fewer labels than ticks, value gives an empty text instead of
            // reading past the end.
            shown.emplace_back(ticks[i], texts.value(i));
        }
    }
    return shown;
}

// The tick labels of the value axes on one side of the graph's panels, top to bottom, where they
// are drawn: each as high as its font's line, centred on its tick.
std::vector<TickLabel> tickLabelsAt(QCustomPlot* plot, QCPAxis::AxisType side) {
    std::vector<TickLabel> labels;
    for (QCPAxisRect* panel : plot->axisRects()) {
        QCPAxis* axis = panel->axis(side);
        if (!axis->visible()) {
            continue;
        }
        double line = QFontMetricsF(axis->tickLabelFont()).height();
        for (const auto& [tick, text] : shownTicks(axis)) {
            // The pixel is the plot widget's, not the panel's. Labels of all the panels thus lie
            // on one scale, and the lowest of one panel can be found touching the highest of the
            // next.
            double y = axis->coordToPixel(tick);
            labels.push_back(
                {QRectF(0, y - line / 2, 1, line), (axis->label() + ": " + text).toStdString()});
        }
    }
    // Values grow upwards while pixels grow downwards, so the ticks come in the opposite order to
    // their places. Sorted by the top edge, labels that could touch stand next to each other, and
    // comparing each with the one before it is enough.
    std::sort(labels.begin(), labels.end(),
              [](const TickLabel& a, const TickLabel& b) { return a.box.top() < b.box.top(); });
    return labels;
}

// At every size from the least one to full screen on 1920x1080 the graph has room for its curves
// and their scales: each panel at least four tick labels high with at least two of them, and no
// tick label touching another, of its own axis or of the other panel's; also after going back
// from full screen while paused, when only the resize replots the graph.
TEST_F(BalanceWindowTest, GraphPanelsHaveRoomAndTheirTickLabelsNeverOverlap) {
    BalanceWindow* view = openUndamped();
    // The rpm curve is switched on so that its labels are measured together with those of the
    // pressures.
    view->controls->rpmCurve->setChecked(true);
    stream(52000, 48500, 300);
    ASSERT_TRUE(showsDigits(view, "3.50 kPa"));
    QSize least = view->minimumSize();
    const struct {
        const char* name;
        QSize size;
        bool paused;
    } sizes[] = {
        {"the least size", least, false},
        {"the least height, full width", {1920, least.height()}, false},
        {"the least width, full height", {least.width(), 1080}, false},
        {"1366x768 full screen", {1366, 768}, false},
        {"1600x900", {1600, 900}, false},
        {"1920x1080 full screen", {1920, 1080}, false},
        {"paused, from full screen to the least size", least, true},
    };
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.name);
        // The pause is set before the resize, so in the last row the view already stands still
        // when it shrinks from 1920x1080. The order of the rows matters: that jump comes from the
        // row before.
        view->controls->pauseButton->setChecked(row.paused);
        view->resize(row.size);
        ASSERT_TRUE(waitFor([&] { return view->size() == row.size; }));
        QTest::qWait(200);  // a few frames, the graph replotted at its new size
        for (QCPAxisRect* panel : view->graph->axisRects()) {
            for (QCPAxis* axis : panel->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
                SCOPED_TRACE(axis->label().toStdString());
                if (axis->visible()) {
                    EXPECT_GE(panel->height(), 4 * QFontMetrics(axis->tickLabelFont()).height());
                    EXPECT_GE(shownTicks(axis).size(), 2u);
                }
            }
        }
        for (QCPAxis::AxisType side : {QCPAxis::atLeft, QCPAxis::atRight}) {
            std::vector<TickLabel> labels = tickLabelsAt(view->graph, side);
            for (std::size_t i = 1; i < labels.size(); ++i) {
                EXPECT_FALSE(labels[i - 1].box.intersects(labels[i].box))
                    << labels[i - 1].text << " and " << labels[i].text;
            }
        }
    }
}

TEST_F(BalanceWindowTest, DigitsAFifthOfTheHeightAndNothingCutAtEverySize) {
    BalanceWindow* view = openUndamped();
    stream(52000, 51500, 200);
    expectNothingCutAtEverySize(view);
}

// The English texts are longer: the view lays out in English as in Czech.
TEST_F(BalanceWindowTest, InEnglishTooNothingIsCutAtEverySize) {
    // The fixture has already opened a Czech window, so that one is ended, the language set and a
    // new window started. The end of the test keeps the same order: the window goes first, then
    // the language is set back.
    form.reset();
    setLanguage("en");
    startWindow();
    BalanceWindow* view = openUndamped();
    EXPECT_EQ(view->windowTitle(), "Quovera - balance");
    stream(52000, 51500, 200);
    EXPECT_TRUE(view->percentDigits->text().endsWith(" % of the mean"))
        << view->percentDigits->text().toStdString();
    expectNothingCutAtEverySize(view);
    form.reset();
    setLanguage("cs");
}

// The cause of no data, once the instrument is gone, beside the state at the view's least size.
void expectTheCauseFitsBesideTheState(BalanceWindow* view, sim::InstrumentSim& instrument,
                                      const QString& cause) {
    view->resize(view->minimumSize());
    // The view has to notice the loss by itself, so the cause gets up to five seconds to appear.
    instrument.vanish();
    ASSERT_TRUE(
        WindowFixture::waitFor([&] { return view->noReadingCause->text() == cause; }, 5000));
    // The settled mark has just made way for the cause, so the row is laid out again before the
    // rectangles in it are read.
    layOutNow();
    EXPECT_TRUE(view->noReadingCause->isVisible());
    EXPECT_FALSE(view->settledMark->isVisible());
    EXPECT_TRUE(view->rect().contains(view->noReadingCause->geometry()));
    EXPECT_FALSE(view->noReadingCause->geometry().intersects(view->toleranceMark->geometry()));
    EXPECT_LE(view->noReadingCause->fontMetrics().horizontalAdvance(view->noReadingCause->text()),
              view->noReadingCause->width());
}

TEST_F(BalanceWindowTest, TheCauseOfNoDataFitsBesideTheStateAtTheLeastSize) {
    expectTheCauseFitsBesideTheState(openUndamped(), *instrument,
                                     QString::fromUtf8("spojení s přístrojem přerušeno"));
}

TEST_F(BalanceWindowTest, InEnglishTooTheCauseOfNoDataFitsBesideTheState) {
    form.reset();
    setLanguage("en");
    startWindow();
    expectTheCauseFitsBesideTheState(openUndamped(), *instrument, "instrument connection lost");
    form.reset();
    setLanguage("cs");
}

TEST_F(BalanceWindowTest, GraphHasTheToleranceBandAndALegendBesideTheCurves) {
    BalanceWindow* view = openUndamped();
    stream(52000, 51500, 600);
    ASSERT_TRUE(showsDigits(view, "0.50 kPa"));
    QCustomPlot* plot = view->graph;
    QCPItemRect* band = nullptr;
    for (int i = 0; i < plot->itemCount(); ++i) {
        // Keeps the first rectangle found among the plot's items. Items of another kind cast to
        // null and are passed over, and with no rectangle at all the assertion below stops the
        // test.
        band = band ? band : qobject_cast<QCPItemRect*>(plot->item(i));
    }
    ASSERT_NE(band, nullptr);
    // The difference has the second panel. With fewer panels value gives null, which the next
    // assertion catches.
    QCPAxisRect* differenceRect = plot->axisRects().value(1);
    ASSERT_NE(differenceRect, nullptr);
    EXPECT_EQ(band->clipAxisRect(), differenceRect);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().y(), 0.5) << "the tolerance, in kPa";
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().y(), -0.5);
    QCPRange shown = differenceRect->axis(QCPAxis::atLeft)->range();
    EXPECT_GE(shown.upper, 1.0) << "the band takes at most the middle half";
    view->controls->unit->setCurrentIndex(view->controls->unit->findText(QStringLiteral("Pa")));
    // The graph is redrawn at its own pace, so the view gets 600 ms to take over the new unit. The
    // same tolerance that stood at 0.5 in kPa must then stand at 500.
    QTest::qWait(600);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().y(), 500);
    // The legend and the panels are placed during a replot, so their rectangles are read straight
    // after one.
    plot->replot();
    QRect legend = plot->legend->outerRect();
    EXPECT_FALSE(legend.isEmpty());
    for (QCPAxisRect* rect : plot->axisRects()) {
        EXPECT_FALSE(legend.intersects(rect->rect())) << "the legend covers no curve";
    }
}

TEST_F(BalanceWindowTest, ContextMenuOfEveryReadoutOffersTheViewWithItsKey) {
    for (QWidget* readout :
         std::initializer_list<QWidget*>{form->St_tlak_l, form->St_tlak_r, form->St_tlak_dif,
                                         form->St_otacky, form->St_teplota, form->St_napeti}) {
        EXPECT_TRUE(readout->toolTip().contains(QStringLiteral("F2")));
        ASSERT_EQ(readout->actions().size(), 1);
        EXPECT_EQ(readout->actions()[0]->text(), QString::fromUtf8("Vyvážení a průběh..."));
        EXPECT_EQ(readout->actions()[0]->shortcut(), QKeySequence(Qt::Key_F2));
    }
    QString shownItem;
    // The menu holds sendEvent below until it closes, so the look at it has to be scheduled
    // beforehand. The callback notes the entry's text, triggers it and closes the menu; the lines
    // after sendEvent run only then.
    QTimer::singleShot(200, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shownItem = menu->actions().value(0)->text();
        menu->actions().value(0)->trigger();
        menu->close();
    });
    QWidget* readout = form->St_tlak_dif;
    QContextMenuEvent click(QContextMenuEvent::Mouse, readout->rect().center(),
                            readout->mapToGlobal(readout->rect().center()));
    QApplication::sendEvent(readout, &click);
    EXPECT_EQ(shownItem, QString::fromUtf8("Vyvážení a průběh..."));
    ASSERT_TRUE(waitFor([] { return openedBalanceWindow() != nullptr; }));
    EXPECT_TRUE(openedBalanceWindow()->isVisible());
}

// As the program's entry does after "--balance" on the command line.
TEST_F(BalanceWindowTest, BalanceArgumentOpensTheViewAtStart) {
    CommandLine commandLine = parseCommandLine({"--balance"}, "1.0", {"cs"});
    ASSERT_TRUE(commandLine.balance);
    // An exit status would tell the program to end instead of opening its window, so none may be
    // set.
    ASSERT_FALSE(commandLine.exitStatus.has_value());
    openBalanceView(*form);
    ASSERT_NE(openedBalanceWindow(), nullptr);
    EXPECT_TRUE(openedBalanceWindow()->isVisible());
    EXPECT_TRUE(waitFor([] { return QApplication::activeWindow() == openedBalanceWindow(); }))
        << "no panel waits: it takes the focus";
}

// The menu's entry offers the view as an action of its own, which starts the program with it.
TEST_F(BalanceWindowTest, TheDesktopEntryHasAnActionForTheView) {
    std::string entry = readFileBytes(QUOVERA_DESKTOP_ENTRY);
    // The file is cut in two at the action's header, because keys such as Name and Exec stand in
    // both groups and must be found in the right one. The line breaks in each searched text make
    // it match from the start of a line.
    std::size_t action = entry.find("\n[Desktop Action balance]\n");
    ASSERT_NE(action, std::string::npos);
    std::string main = entry.substr(0, action);
    EXPECT_NE(main.find("\nActions=balance;\n"), std::string::npos);
    std::string group = entry.substr(action);
    EXPECT_NE(group.find("\nName=Balance\n"), std::string::npos) << "in English, as the entry";
    EXPECT_NE(group.find("\nName[cs]=Vyvážení\n"), std::string::npos);
    const std::string exec = "\nExec=quovera-home ";
    std::size_t line = group.find(exec);
    ASSERT_NE(line, std::string::npos);
    // What follows the program's name, up to the end of the line, goes to the program's own parser
    // as one argument. A switch in the entry that the parser does not know thus fails here.
    std::string arguments = group.substr(line + exec.size());
    arguments = arguments.substr(0, arguments.find('\n'));
    CommandLine commandLine = parseCommandLine({arguments}, "1.0", {"cs"});
    EXPECT_TRUE(commandLine.balance) << arguments;
    EXPECT_FALSE(commandLine.exitStatus.has_value());
}

TEST_F(BalanceWindowTest, TheViewOpensAtTheStartWhenItWasOpenAtTheEnd) {
    openBalanceViewAtStart(*form, false);
    EXPECT_EQ(openedBalanceWindow(), nullptr) << "never opened before";
    ASSERT_NE(openByKey(), nullptr);
    // Ending the main window takes the view with it, but that must not be remembered as the view
    // being closed. Further down the view is closed by itself before the end, and the next start
    // then opens none.
    form.reset();  // the program ends with the view open
    startWindow();
    openBalanceViewAtStart(*form, false);
    ASSERT_NE(openedBalanceWindow(), nullptr);
    EXPECT_TRUE(openedBalanceWindow()->isVisible());
    QPointer<BalanceWindow> closed = openedBalanceWindow();
    closed->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    form.reset();
    startWindow();
    openBalanceViewAtStart(*form, false);
    EXPECT_EQ(openedBalanceWindow(), nullptr) << "closed before the end";
}

TEST_F(BalanceWindowTest, DigitsPercentageAndBarForAKnownStream) {
    BalanceWindow* view = openUndamped();
    // The percentage is the difference over the mean of the two sides: 52000 and 51500 differ by
    // 500 with a mean of 51750, so 0.97 is shown as 1.0. That first row lies exactly on the
    // tolerance of 500 Pa and counts as within.
    struct Case {
        const char* name;
        int left;
        int right;
        const char* digits;
        const char* percent;
        bool towardLeft;
        QColor color;
    } cases[] = {
        {"left higher, within the band", 52000, 51500, "0.50 kPa", "1.0 % průměru L a P", true,
         BalanceBar::WithinColor},
        {"right higher, out of the band", 51000, 52000, "-1.00 kPa", "-1.9 % průměru L a P", false,
         BalanceBar::OutColor},
        {"right a little higher, within", 51900, 52000, "-0.10 kPa", "-0.2 % průměru L a P", false,
         BalanceBar::WithinColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stream(c.left, c.right, 200);
        ASSERT_TRUE(showsDigits(view, c.digits)) << view->differenceDigits->text().toStdString();
        EXPECT_EQ(view->percentDigits->text(), QString::fromUtf8(c.percent));
        EXPECT_EQ(view->rpmDigits->text(), QStringLiteral("850 rpm"));
        ASSERT_TRUE(view->bar->barEnd().has_value());
        // The bar's sign is opposite to the difference's: with L higher the difference is
        // positive, but the bar goes to the left and its end is negative.
        EXPECT_EQ(*view->bar->barEnd() < 0, c.towardLeft);
        EXPECT_EQ(view->bar->barColor(), c.color);
        EXPECT_EQ(view->toleranceMark->text(),
                  QString::fromUtf8(c.color == BalanceBar::WithinColor ? WithinToleranceText
                                                                       : OutOfToleranceText));
    }
}

// A colour as someone without green-sensitive cones sees it (Machado, Oliveira and Fernandes'
// simulation of deuteranopia, on linear RGB).
QColor asDeuteranope(const QColor& colour) {
    // The simulation works on amounts of light, while a colour's channels are stored on the sRGB
    // curve. Each channel is therefore decoded before the matrix and encoded again after it.
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto encoded = [](double c) {
        // Some weights are negative: a pure red gives about -0.012 for blue. Without the clamp
        // that would become a channel outside the 0 to 255 which QColor takes.
        c = std::clamp(c, 0.0, 1.0);
        return static_cast<int>(
            std::lround(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055)));
    };
    double r = linear(colour.redF()), g = linear(colour.greenF()), b = linear(colour.blueF());
    // The weights of each row add up to 1, so greys come out as they went in. A mistyped weight
    // would tint them.
    return QColor(encoded(0.367322 * r + 0.860646 * g - 0.227968 * b),
                  encoded(0.280085 * r + 0.672501 * g + 0.047413 * b),
                  encoded(-0.011820 * r + 0.042940 * g + 0.968881 * b));
}

// The straight distance between the stored channel values, on which black and white are about 442
// apart. The limits of 60 and 150 below are on this scale.
double colourDistance(const QColor& a, const QColor& b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

TEST_F(BalanceWindowTest, StateReadsLargeWithASignAndInColoursEveryoneTellsApart) {
    // The simulation is put to the test first: it must bring this green and this orange close
    // together. If it left all colours apart, the distance asked of the view's own two colours
    // would prove nothing.
    EXPECT_LT(colourDistance(asDeuteranope(QColor(0, 170, 0)), asDeuteranope(QColor(230, 120, 0))),
              60)
        << "green and orange look alike to a deuteranope";
    EXPECT_GT(
        colourDistance(asDeuteranope(BalanceBar::WithinColor), asDeuteranope(BalanceBar::OutColor)),
        150);
    BalanceWindow* view = openUndamped();
    struct Case {
        const char* name;
        int left;
        int right;
        const char* state;
        StateSign::Shape sign;
        QColor colour;
    } cases[] = {
        {"in tolerance: a tick", 52000, 51700, "v toleranci", StateSign::Shape::Tick,
         BalanceBar::WithinColor},
        {"left higher: an arrow to L", 53000, 51500, "mimo toleranci", StateSign::Shape::TowardLeft,
         BalanceBar::OutColor},
        {"right higher: an arrow to P", 51000, 52000, "mimo toleranci",
         StateSign::Shape::TowardRight, BalanceBar::OutColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stream(c.left, c.right, 300);
        // Only the sign is waited for. The state, its colour and the bar are then read without a
        // wait, so they must have changed in the same frame as the sign.
        ASSERT_TRUE(waitFor([&] { return view->stateSign->shape() == c.sign; }));
        EXPECT_EQ(view->toleranceMark->text(), QString::fromUtf8(c.state));
        EXPECT_EQ(view->toleranceMark->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(view->bar->barColor(), c.colour);
        EXPECT_GE(view->toleranceMark->font().pixelSize() * 4,
                  view->differenceDigits->font().pixelSize())
            << "the state is large, beside digits a fifth of the window high";
        EXPECT_TRUE(view->stateSign->isVisible());
        EXPECT_GE(view->stateSign->height(), view->toleranceMark->height() * 9 / 10);
    }
    ASSERT_TRUE(activate(view));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->toleranceMark->text(), QString::fromUtf8("POZASTAVENO"));
    EXPECT_EQ(view->stateSign->shape(), StateSign::Shape::Pause);
    EXPECT_NE(view->differenceDigits->palette().color(QPalette::WindowText),
              view->palette().color(QPalette::WindowText))
        << "the frozen digits do not look live";
    QTest::keyClick(view, Qt::Key_Space);
    // Nothing has been sent since the last row, so after the pause the silence shows as no data.
    // The port is still there at this point, so the cause is an instrument that sends nothing; it
    // changes to a lost connection only after vanish, while the state keeps its text.
    ASSERT_TRUE(waitFor([&] { return view->toleranceMark->text() == "ŽÁDNÁ DATA"; }, 5000));
    EXPECT_EQ(view->noReadingCause->text(), QString::fromUtf8("přístroj nic neposílá"));
    EXPECT_EQ(view->stateSign->shape(), StateSign::Shape::Cross);
    EXPECT_EQ(view->differenceDigits->text(), QStringLiteral("- "));
    instrument->vanish();
    EXPECT_TRUE(waitFor(
        [&] { return view->noReadingCause->text() == "spojení s přístrojem přerušeno"; }, 5000));
    EXPECT_EQ(view->toleranceMark->text(), QString::fromUtf8("ŽÁDNÁ DATA"));
}

// The frame the view has drawn, as the state and the digits (in kPa) tell it; nothing while they
// tell no difference.
std::optional<EdgeFrame> drawnEdgeFrame(BalanceWindow* view, double time) {
    std::string digits = view->differenceDigits->text().toStdString();
    QString state = view->toleranceMark->text();
    bool within = state == QString::fromUtf8(WithinToleranceText);
    // A dash in place of digits, a pause or no data tells no difference, so there is no frame to
    // judge. Digits in a unit other than kPa are passed over too, since they are compared as kPa
    // below.
    if (!digits.ends_with(" kPa") || (!within && state != OutOfToleranceText)) {
        return std::nullopt;
    }
    const BalanceFrame& frame = view->model().frame();
    // The frame carries two verdicts on the same tolerance: within is what the state's text says,
    // digitsWithin what follows from the digits as drawn, rounding included. Where the two differ,
    // the view contradicts itself.
    return EdgeFrame{time, frame.difference, frame.tolerance, within,
                     digitsWithin(digits, frame.tolerance, PressureUnit::kPa)};
}

// The digits, the percentage, the hold and the state are drawn together: a frame never shows a
// state that its digits contradict, far from the band's edge or on it.
TEST_F(BalanceWindowTest, DigitsAndStateNeverContradictEachOther) {
    BalanceWindow* view = openUndamped();
    int frames = 0;
    int contradictions = 0;
    // The check hangs on the signal of each frame drawn. Looking only after each stream would miss
    // a contradiction that lasts for a single frame.
    QObject::connect(view, &BalanceWindow::frameShown, [&] {
        std::optional<EdgeFrame> drawn = drawnEdgeFrame(view, 0);
        if (drawn) {
            ++frames;
            contradictions += drawn->within != drawn->digitsWithin;
        }
    });
    // Against 51500 and a tolerance of 500 Pa the pairs give 300 and 1200, far to either side of
    // the edge, then 490 and 520, close to it, and last 500 and 510, on it and just over.
    const int pairs[][2] = {
        {51800, 52700}, {51990, 52020}, {52000, 52010}};  // 0.30 and 1.20 kPa, ...
    for (const auto& pair : pairs) {
        for (int i = 0; i < 5; ++i) {
            stream(pair[0], 51500, 160);
            stream(pair[1], 51500, 160);
        }
    }
    // No contradictions among no frames would say nothing, so some frames have to have been
    // judged.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(contradictions, 0) << "of " << frames << " frames";
}

TEST_F(BalanceWindowTest, UnitChangesTheDigitsNotTheReadoutsOrTheRecord) {
    BalanceWindow* view = openUndamped();
    view->controls->unit->setCurrentIndex(
        view->controls->unit->findText(QStringLiteral("hPa / mbar")));
    stream(52000, 51500, 200);
    EXPECT_TRUE(showsDigits(view, "5.0 hPa"));
    // The unit belongs to the view alone: the main window's read-out stays in Pa, 500 for the
    // view's 5.0 hPa.
    EXPECT_EQ(form->St_tlak_dif->text(), QStringLiteral("500 Pa"));
    EXPECT_EQ(view->controls->tolerance->suffix(), QStringLiteral(" hPa"));
    EXPECT_DOUBLE_EQ(view->controls->tolerance->value(), 5.0);
    view->controls->unit->setCurrentIndex(view->controls->unit->findText(QStringLiteral("mmHg")));
    // 500 Pa are 3.75 mmHg, and the field rounds that to 3.8. Read back from the field, the
    // tolerance would become about 507 Pa, so changing the damping or the span must leave the
    // stored value alone.
    EXPECT_DOUBLE_EQ(view->controls->tolerance->value(), 3.8) << "500 Pa, shown rounded";
    view->controls->damping->setValue(1);
    view->controls->span->setCurrentIndex(view->controls->span->findText(QStringLiteral("60 s")));
    EXPECT_EQ(view->model().settings().tolerancePascals, 500) << "other choices keep it exact";
}

// The locale of the windows made while it lives, as a session's regional settings give it.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(before_); }
    // A copy would put the former locale back a second time, and the first of the two too early.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    // Made without arguments, it is a copy of the default locale in force. Members are initialised
    // before the constructor's body runs, so it holds the former locale and not the new one.
    QLocale before_;
};

// With Czech regional settings the view keeps the program's number style, as in its digits: a
// full stop in its fields and on its graph's axes. A value typed as the view shows it, or with
// the comma of a Czech keyboard's number pad, is the value set.
TEST_F(BalanceWindowTest, NumbersWithAFullStopWhateverTheRegionalSettings) {
    DefaultLocale czech(QLocale(QLocale::Czech, QLocale::Czechia));
    // The premise of the test: if this locale wrote a full stop too, everything below would pass
    // without showing anything.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    BalanceWindow* view = openUndamped();
    ControlStrip* strip = view->controls;
    strip->damping->setValue(0.5);
    strip->settleTime->setValue(2.5);
    const struct {
        QDoubleSpinBox* field;
        const char* shown;
    } fields[] = {
        {strip->damping, "0.5 s"}, {strip->tolerance, "0.50 kPa"}, {strip->settleTime, "2.5 s"}};
    for (const auto& row : fields) {
        EXPECT_EQ(row.field->text(), QString::fromUtf8(row.shown));
    }
    strip->damping->setValue(0);  // each reading shown as it comes
    const struct {
        const char* typed;
        double pascals;
        const char* shown;
    } typings[] = {{"0.3", 300, "0.30 kPa"}, {"0,4", 400, "0.40 kPa"}};
    ASSERT_TRUE(activate(view));  // the focus in the field, as the user's typing has it
    for (const auto& row : typings) {
        SCOPED_TRACE(row.typed);
        strip->tolerance->setFocus();
        // With the old number selected, the typing replaces it instead of being added to it.
        // Return then makes the typed value the one that is set.
        strip->tolerance->selectAll();
        QTest::keyClicks(strip->tolerance, QString::fromUtf8(row.typed));
        QTest::keyClick(strip->tolerance, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(view->model().settings().tolerancePascals, row.pascals);
        EXPECT_EQ(strip->tolerance->text(), QString::fromUtf8(row.shown));
    }
    stream(52000, 51700, 300);
    ASSERT_TRUE(showsDigits(view, "0.30 kPa"));
    // The ticks come only with a replot of the graph, which may be later than the digits, so they
    // are waited for on their own.
    ASSERT_TRUE(waitFor([&] { return !shownTicks(view->graph->yAxis).empty(); }));
    QStringList labels;
    for (QCPAxisRect* panel : view->graph->axisRects()) {
        for (QCPAxis* axis : panel->axes()) {
            for (const auto& [tick, text] : shownTicks(axis)) {
                labels.append(text);
            }
        }
    }
    SCOPED_TRACE(labels.join(QStringLiteral(" | ")).toStdString());
    // Labels of whole numbers hold neither sign. At least one with a full stop has to be there, or
    // the absence of commas on the next line would prove nothing.
    EXPECT_FALSE(labels.filter(QStringLiteral(".")).isEmpty());
    EXPECT_TRUE(labels.filter(QStringLiteral(",")).isEmpty());
}

// The bar repaints only the stretch its end moved over; what is on the screen must still be what a
// whole painting of the bar gives.
TEST_F(BalanceWindowTest, TheBarOnTheScreenIsTheBarPaintedWhole) {
    BalanceWindow* view = openUndamped();
    // Takes the pixels as they stand in the shown window, so a stretch that was not repainted is
    // seen as it is. The bar's own grab paints it afresh and would hide such a remnant, which is
    // why it serves as the pattern.
    auto onScreen = [&] {
        QPoint at = view->bar->mapTo(view, QPoint(0, 0));
        return view->screen()
            ->grabWindow(view->winId(), at.x(), at.y(), view->bar->width(), view->bar->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Both images are brought to the same pixel format, so that the comparison is of colours and
    // not of how they are stored.
    auto paintedWhole = [&] {
        return view->bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    stream(52100, 51500, 100);  // the hold's two ends, both out of the band
    stream(52300, 51500, 100);
    // The differences are 650, 750, 700, 780 and 620 Pa, all between the held 600 and 800. The
    // hold's ends therefore stay where they are and only the bar's end moves, in both directions,
    // so that it grows and shrinks.
    for (int left : {52150, 52250, 52200, 52280, 52120}) {  // moves between them
        stream(left, 51500, 60);
        // The last reading may not be drawn yet when the stream ends; the two images are compared
        // once the view has come to rest.
        QTest::qWait(100);
        EXPECT_EQ(onScreen(), paintedWhole()) << left;
    }
}

TEST_F(BalanceWindowTest, SettledAfterASteadyStreamNotDuringARamp) {
    BalanceWindow* view = openByKey();  // damping and settling time at their defaults
    int framesWithAStaleMark = 0;       // the mark is drawn with the bar, not only with the digits
    QObject::connect(view, &BalanceWindow::frameShown, [&] {
        // The mark should be empty exactly while the model is not settled. The two being equal is
        // thus the mismatch: an empty mark on a settled frame, or a shown one on a frame that is
        // not.
        framesWithAStaleMark +=
            view->settledMark->text().isEmpty() == view->model().frame().settled;
    });
    bool settledDuringRamp = false;
    // 3 s, 75 Pa a second by the clock, however often the sentences go out.
    const auto rampStart = std::chrono::steady_clock::now();
    for (auto spent = std::chrono::milliseconds(0); spent < std::chrono::seconds(3);
         spent = std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now() - rampStart)) {
        // After 2000 ms the ramp has added 150 Pa and at its end about 225, well within the
        // tolerance of 500. What keeps the mark away is the drift alone, not a difference outside
        // the band.
        instrument->sendRaw(sentence(51000 + static_cast<int>(75 * spent.count() / 1000), 51000));
        QTest::qWait(20);
        settledDuringRamp |= !view->settledMark->text().isEmpty();
    }
    EXPECT_FALSE(settledDuringRamp);
    // The difference of 500 Pa lies on the band's edge, which counts as within. Three seconds of
    // it are enough for the default damping and settling time.
    stream(52000, 51500, 3000);
    EXPECT_EQ(view->settledMark->text(), QString::fromUtf8("ustáleno"));
    stream(52400, 51500, 100);
    EXPECT_TRUE(waitFor([&] { return view->settledMark->text().isEmpty(); }))
        << "out as soon as the difference leaves the band";
    EXPECT_EQ(framesWithAStaleMark, 0);
}

// The session is read and replayed by the simulator as Linux builds it.
#ifndef _WIN32
// The first 30 s of a kept session (strong noise) replayed through the view: the mark as drawn.
TEST_F(BalanceWindowTest, SettledMarkInAReplayedSession) {
    constexpr double Seconds = 30;
    sim::Recording recording = sim::readRecording(
        readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / "session-noise335.txt"));
    std::optional<std::vector<session::Event>> events = session::eventsInNote(recording.note);
    ASSERT_TRUE(events.has_value());
    // A turn that ends at 28 s would leave 2 s before the cut, too little to judge what follows
    // it. Turns ending after 27 s are therefore dropped.
    std::erase_if(*events, [](const session::Event& event) { return event.end + 3 > Seconds; });
    ASSERT_EQ(events->size(), 2u) << "the first two turns";
    std::vector<TimedReading> readings = replayed(recording);
    // The readings and the lines are shortened together. The frames below find their time by a
    // reading's number, so the two lists have to stay in step.
    while (readings.back().time > Seconds) {
        readings.pop_back();
        recording.lines.pop_back();
    }
    BalanceWindow* view = openByKey();  // damping and settling time at their defaults
    std::vector<MarkFrame> frames;
    QObject::connect(view, &BalanceWindow::frameShown, [&](quint64 shown) {
        // The signal's number counts the readings taken in, starting at 1: a frame with 3 gets the
        // time of readings[2]. Frames drawn before the first reading have no time in the session
        // and are left out.
        if (shown > 0 && shown <= readings.size()) {
            frames.push_back({readings[shown - 1].time, !view->settledMark->text().isEmpty()});
        }
    });
    // The flag is atomic because the replay's callback may set it from another thread than the one
    // that waits for it here.
    std::atomic<bool> ended{false};
    sim::Replay replay{recording.lines, 1, false, [&ended](uint64_t) { ended = true; }};
    instrument->startReplay(replay);
    ASSERT_TRUE(waitFor([&] { return ended.load(); }, 60000));
    // The end of the sending is not yet the end of the reading: the last sentences may still be on
    // their way to the view. Only when the model has counted them all are the collected frames
    // complete.
    ASSERT_TRUE(waitFor([&] { return view->model().readings() == readings.size(); }));
    std::vector<StretchMarks> stretches = stretchesOf(frames, *events, Seconds);
    for (const StretchMarks& stretch : stretches) {
        std::string where = describe(stretch);
        std::printf("replayed: %s\n", where.c_str());
        EXPECT_GE(stretch.settledShare, 0.9) << where;
        EXPECT_FALSE(stretch.shownDuring) << where;
        // How soon the mark goes out can be judged only if it was on when the turn began, so this
        // is asserted before the time is looked at.
        ASSERT_TRUE(stretch.onAtBegin) << where;
        ASSERT_TRUE(stretch.outAfter.has_value()) << where;
        EXPECT_LE(*stretch.outAfter, 0.9) << where;
    }
}

// Ten seconds of the kept session with 300 Pa of noise, the last two on the band's edge, replayed
// through the view: the digits drawn never contradict the state drawn beside them, and a state on
// the edge holds half a second (by the clock of the frames, which a busy machine draws late now
// and then: a fifth of a second less).
TEST_F(BalanceWindowTest, TheBandsEdgeHoldsStillInAReplayedNoisySession) {
    sim::Recording recording = sim::readRecording(
        readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / "session-edge300.txt"));
    keepBetween(recording, 46, 56);
    BalanceWindow* view = openByKey();  // damping and settling time at their defaults
    const auto start = std::chrono::steady_clock::now();
    std::vector<EdgeFrame> frames;
    QObject::connect(view, &BalanceWindow::frameShown, [&] {
        // The time is the clock's here, not the reading's as in the replay above, because what is
        // judged is how long a state stays on the screen.
        double time =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::optional<EdgeFrame> drawn = drawnEdgeFrame(view, time);
        if (drawn) {
            frames.push_back(*drawn);
        }
    });
    std::atomic<bool> ended{false};
    sim::Replay replay{recording.lines, 1, false, [&ended](uint64_t) { ended = true; }};
    instrument->startReplay(replay);
    ASSERT_TRUE(waitFor([&] { return ended.load(); }, 60000));
    // As many readings as lines: a sentence lost on the way would keep this from coming true, and
    // the test would end here instead of judging a part of the session.
    ASSERT_TRUE(waitFor([&] { return view->model().readings() == recording.lines.size(); }));
    EdgeFigures figures = edgeFiguresOf(frames, ToleranceState::FarShare);
    std::printf("replayed: %s\n", describeEdge(figures).c_str());
    // The replay lasts about ten seconds. A view that hardly painted would have little chance to
    // contradict itself, so a fair number of frames is asked for first.
    EXPECT_GT(frames.size(), 100u);
    EXPECT_EQ(figures.contradictions, 0) << "of " << frames.size() << " frames";
    EXPECT_GE(figures.shortestNearState, ToleranceState::JudgeSeconds - 0.2);
}
#endif

TEST_F(BalanceWindowTest, HoldKeepsTheExtremesUntilReset) {
    BalanceWindow* view = openUndamped();
    // The three streams give 0.50, 0.30 and 0.70 kPa. The minimum comes from the middle one, so it
    // must have been kept after the readings moved on.
    stream(52000, 51500, 200);
    stream(51800, 51500, 200);
    stream(52200, 51500, 200);
    ASSERT_TRUE(showsDigits(view, "0.70 kPa"));
    EXPECT_EQ(view->holdMaximum->text(), QStringLiteral("max 0.70 kPa"));
    EXPECT_EQ(view->holdMinimum->text(), QStringLiteral("min 0.30 kPa"));
    ASSERT_TRUE(activate(view));
    QTest::keyClick(view, Qt::Key_R);
    EXPECT_TRUE(waitFor([&] { return view->holdMaximum->text() == QStringLiteral("max - "); }));
    // One new difference of 100 Pa becomes both extremes. If anything had outlived R, the maximum
    // would still say 0.70.
    stream(51600, 51500, 200);
    EXPECT_TRUE(
        waitFor([&] { return view->holdMaximum->text() == QStringLiteral("max 0.10 kPa"); }));
    EXPECT_EQ(view->holdMinimum->text(), QStringLiteral("min 0.10 kPa"));
}

// Readings that come back after a gap longer than the settling time start the hold afresh, as R
// does: a replay of another session does not show the extremes of the one before. A shorter gap,
// with "ŽÁDNÁ DATA" shown meanwhile, keeps it.
TEST_F(BalanceWindowTest, TheHoldStartsAfreshAfterAGapLongerThanTheSettlingTime) {
    // The silence is alike in both rows: it lasts until the view says there is no data, for which
    // it has at most five seconds. Only the settling time differs, and it puts that silence below
    // 10 s in the first row and above 0.5 s in the second.
    struct Case {
        const char* name;
        double settleSeconds;
        const char* heldMaximum;
    } cases[] = {
        {"a gap shorter than a settling time of 10 s", 10, "max 3.00 kPa"},
        {"a gap longer than a settling time of 0.5 s", 0.5, "max 0.20 kPa"},
    };
    BalanceWindow* view = openUndamped();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->controls->settleTime->setValue(c.settleSeconds);
        // Clears what the row before has held, so that the 3.00 kPa waited for next comes from
        // this row's own stream.
        view->controls->resetButton->click();
        stream(54500, 51500, 300);
        ASSERT_TRUE(
            waitFor([&] { return view->holdMaximum->text() == QStringLiteral("max 3.00 kPa"); }));
        ASSERT_TRUE(waitFor([&] { return view->toleranceMark->text() == "ŽÁDNÁ DATA"; }, 5000));
        EXPECT_EQ(view->holdMaximum->text(), QStringLiteral("max 3.00 kPa")) << "through no data";
        stream(51700, 51500, 300);
        EXPECT_TRUE(showsDigits(view, "0.20 kPa"));
        EXPECT_EQ(view->holdMaximum->text(), QString::fromUtf8(c.heldMaximum));
        // The minimum is the same in both rows, since 0.20 is below the earlier 3.00 whether that
        // was kept or not. The maximum is what tells the two apart.
        EXPECT_EQ(view->holdMinimum->text(), QStringLiteral("min 0.20 kPa"));
    }
}

// A first reading far off the rest, as intake noise gives one, is not where the damping starts:
// neither when the view opens nor after R.
TEST_F(BalanceWindowTest, NoSingleReadingStartsTheDampingOrTheHold) {
    BalanceWindow* view = openByKey();  // damping at its default
    // The first round tests the view as it opens. The R at the end of the loop's body is what
    // prepares the second.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "opened" : "after R");
        // A single sentence is sent and then nothing, so the dashes checked below are the view's
        // answer to one reading that it has already counted, not to none.
        instrument->sendRaw(sentence(55000, 51500));  // 3.5 kPa for a true 3.0 kPa
        EXPECT_TRUE(waitFor([&] { return view->model().readings() > 0; }));
        EXPECT_TRUE(waitFor([&] { return view->holdMaximum->text() == QStringLiteral("max - "); }));
        EXPECT_EQ(view->differenceDigits->text(), QStringLiteral("- "));
        stream(54500, 51500, 1500);
        ASSERT_TRUE(view->model().frame().holdMaximum.has_value());
        // The hold keeps the highest damped value. Had the damping started at 3500 Pa, that
        // maximum would stay near it; below 3100 the odd reading has moved the figure by less than
        // 100 Pa.
        EXPECT_LT(*view->model().frame().holdMaximum, 3100);
        EXPECT_TRUE(showsDigits(view, "3.00 kPa"));
        ASSERT_TRUE(activate(view));
        QTest::keyClick(view, Qt::Key_R);
    }
}

TEST_F(BalanceWindowTest, PauseStopsTheViewWhileTheRecordKeepsGrowing) {
    BalanceWindow* view = openUndamped();
    stream(52000, 51500, 200);
    form->Tl_spustit_zaznam->click();
    ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
    ASSERT_TRUE(activate(view));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(view->paused());
    EXPECT_FALSE(view->repainting());
    EXPECT_EQ(view->controls->pauseButton->text(), QString::fromUtf8("Pokračovat"));
    QString frozen = view->differenceDigits->text();
    // The count of frames and the frozen text are both taken after the pause has begun. Together
    // they show that nothing was drawn, not merely that the same digits were drawn again.
    uint64_t frames = view->frames();
    std::size_t recordedBefore = readFileBytes(workDir / "QVzaznam.txt").size();
    stream(53000, 51500, 500);
    EXPECT_EQ(view->frames(), frames);
    EXPECT_EQ(view->differenceDigits->text(), frozen);
    EXPECT_EQ(form->St_tlak_dif->text(), QStringLiteral("1500 Pa")) << "the read-outs go on";
    // The recording is stopped before the file is measured again, so that the last records are in
    // it.
    form->Tl_zastavit_zaznam->click();
    // 500 ms of stream are at most about 25 sentences. Growth by more than 800 bytes therefore
    // means that records kept coming throughout the pause, with some room left for a slow machine.
    EXPECT_GT(readFileBytes(workDir / "QVzaznam.txt").size(), recordedBefore + 20 * 40);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(view->paused());
    // Nothing is sent after this Space, so 1.50 kPa can come only from what arrived during the
    // pause: the view stops drawing but does not lose the latest reading.
    EXPECT_TRUE(showsDigits(view, "1.50 kPa"));
}

TEST_F(BalanceWindowTest, SilenceBlanksTheViewAndBreaksTheGraph) {
    BalanceWindow* view = openUndamped();
    stream(52000, 51500, 300);
    ASSERT_TRUE(showsDigits(view, "0.50 kPa"));
    // No sentence is sent while this waits, and the main window's own read-out going blank marks
    // the silence. The view is then held to the same.
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_dif->text() == QStringLiteral("- "); }, 5000));
    EXPECT_TRUE(showsDigits(view, "- "));
    EXPECT_EQ(view->percentDigits->text(), QStringLiteral("- "));
    EXPECT_EQ(view->bar->barColor(), BalanceBar::NoReadingColor);
    EXPECT_FALSE(view->bar->barEnd().has_value());
    EXPECT_TRUE(view->settledMark->text().isEmpty());
    stream(52100, 51500, 300);
    ASSERT_TRUE(showsDigits(view, "0.60 kPa"));
    QCPGraph* difference = curveNamed(view->graph, QStringLiteral("L - P"));
    ASSERT_NE(difference, nullptr);
    std::vector<double> values;
    for (auto point = difference->data()->constBegin(); point != difference->data()->constEnd();
         ++point) {
        values.push_back(point->value);
    }
    // The plot breaks a line at a value that is not a number. Such a value is unequal even to
    // itself, so it has to be searched for with isnan. Its neighbours must be the last 0.5 before
    // the silence and the first 0.6 after it.
    auto gap = std::find_if(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    ASSERT_NE(gap, values.end()) << "no line is drawn across the silence";
    EXPECT_NEAR(*(gap - 1), 0.5, 1e-9);
    EXPECT_NEAR(*(gap + 1), 0.6, 1e-9);
}

TEST_F(BalanceWindowTest, SettingsPersistAcrossARestart) {
    BalanceWindow* view = openByKey();
    // The unit is chosen before the tolerance, since the field takes its number in the unit shown:
    // 300 means 300 Pa only after this line.
    view->controls->unit->setCurrentIndex(view->controls->unit->findText(QStringLiteral("Pa")));
    view->controls->tolerance->setValue(300);
    view->controls->span->setCurrentIndex(view->controls->span->findText(QStringLiteral("120 s")));
    view->controls->damping->setValue(1.2);
    view->controls->settleTime->setValue(3);
    view->controls->rpmCurve->setChecked(true);
    QPointer<BalanceWindow> closed = view;
    view->close();
    EXPECT_TRUE(waitFor([&] { return closed.isNull(); }))
        << "closing deletes it: nothing is left running";
    EXPECT_TRUE(std::filesystem::exists(config.path() / "quovera" / "balance.ini"));
    EXPECT_FALSE(std::filesystem::exists(workDir / "balance.ini"));
    std::string settingsFile = readFileBytes(workDir / "QVconfig.txt");
    form.reset();
    // Read after the main window has ended, so that what it may write at its end is checked as
    // well: the view's settings stay in their own file.
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt").find("balance"), std::string::npos);
    startWindow();
    view = openByKey();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->controls->unit->currentText(), QStringLiteral("Pa"));
    EXPECT_DOUBLE_EQ(view->controls->tolerance->value(), 300);
    EXPECT_EQ(view->controls->span->currentText(), QStringLiteral("120 s"));
    EXPECT_DOUBLE_EQ(view->controls->damping->value(), 1.2);
    EXPECT_DOUBLE_EQ(view->controls->settleTime->value(), 3);
    EXPECT_TRUE(view->controls->rpmCurve->isChecked());
    // The field's number alone could be right in a wrong unit; the model's tolerance in pascals
    // shows that both were restored together.
    EXPECT_EQ(view->model().settings().tolerancePascals, 300);
}

TEST_F(BalanceWindowTest, KeysOfTheView) {
    BalanceWindow* view = openByKey();
    ASSERT_TRUE(activate(view));
    QTest::keyClick(view, Qt::Key_F11);
    EXPECT_TRUE(view->isFullScreen());
    QTest::keyClick(view, Qt::Key_F11);
    EXPECT_FALSE(view->isFullScreen());
    QPointer<BalanceWindow> closed = view;
    QTest::keyClick(view, Qt::Key_Escape);
    // Esc hides the view at once, while its deletion waits for the event loop. In between it must
    // already count as closed and be unregistered, or readings would go on reaching a window about
    // to be deleted.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(openedBalanceWindow(), nullptr);
    EXPECT_EQ(RegisteredReadingObserver, nullptr) << "closed, it takes no more readings";
    openBalanceView(*form);  // before Qt has deleted the closed one
    BalanceWindow* reopened = openedBalanceWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(RegisteredReadingObserver, reopened);
    // The first view is deleted only now, with the second already open and registered. Its end
    // must not take the second one's place as the open view, which the next line checks.
    EXPECT_TRUE(waitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(openedBalanceWindow(), reopened);
}

TEST_F(BalanceWindowTest, ViewKeysActWhateverHasTheFocus) {
    BalanceWindow* view = openUndamped();
    ASSERT_TRUE(activate(view));
    QWidget* first = QApplication::focusWidget();
    EXPECT_EQ(first, view->bar) << "the view opens with the focus on no input field";
    EXPECT_TRUE(view->controls->keysLine->isVisible());
    EXPECT_EQ(view->controls->keysLine->text(),
              QString::fromUtf8("R vynulovat  Mezerník pozastavit  F11 celá obrazovka  Z zvuk  "
                                "Enter odečet  PgDn/PgUp krok"));
    // (The sound's box, disabled without a sound server, is tried with one in its own tests.)
    std::vector<QWidget*> controls = viewInputs(view);
    std::erase(controls, view->controls->soundBox);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == control; }));
        // R can be seen to act only if there is something held to clear, so each control gets
        // readings of its own before the keys are tried.
        stream(52000, 51500, 100);
        ASSERT_TRUE(view->model().frame().holdMaximum.has_value());
        QString before = controlState(control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
        EXPECT_FALSE(view->model().frame().holdMaximum.has_value()) << "R resets the hold";
        // Qt gives Space to a focused button, check box or list, so there it does not pause the
        // view in the same way. The test after this one covers what it does on them.
        bool takesSpace = qobject_cast<QAbstractButton*>(control) != nullptr ||
                          qobject_cast<QComboBox*>(control) != nullptr;
        if (!takesSpace) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_TRUE(view->paused());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_FALSE(view->paused());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        EXPECT_TRUE(view->isFullScreen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(view->isFullScreen()) << "Esc leaves full screen first";
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(controlState(control), before) << "the control took none of the keys";
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
    view->controls->settleTime->setFocus();
    view->controls->settleTime->selectAll();
    QTest::keyClicks(view->controls->settleTime, QStringLiteral("5"));
    QTest::keyClick(view->controls->settleTime, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->model().settings().settleSeconds, 5)
        << "a spin box being edited keeps its digits and its Enter";
    QTest::keyClick(view->controls->settleTime, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible()) << "in a window Esc closes the view";
    EXPECT_EQ(openedBalanceWindow(), nullptr);
}

// Space presses a focused button, ticks a focused check box and opens a focused list; from
// anything else (the bar, a spin box, the slider) it pauses the view. Tab and Shift+Tab reach
// every control in a cycle that comes back to the bar.
TEST_F(BalanceWindowTest, SpaceActsOnAFocusedButtonAndTabCyclesThroughTheBar) {
    BalanceWindow* view = openUndamped();
    ASSERT_TRUE(activate(view));
    ControlStrip* strip = view->controls;
    stream(52000, 51500, 100);
    // Each row names a control, a check for what Space on it has to bring about, and whether the
    // view is paused afterwards. The pause button is the one button for which both are the same
    // thing.
    struct Case {
        QWidget* control;
        std::function<bool()> acted;  // what Space on the control did
        bool pauses;
    } cases[] = {
        {strip->resetButton, [&] { return !view->model().frame().holdMaximum; }, false},
        {strip->rpmCurve, [&] { return strip->rpmCurve->isChecked(); }, false},
        {strip->span, [&] { return strip->span->view()->isVisible(); }, false},
        {strip->pauseButton, [&] { return view->paused(); }, true},
        {view->bar, [&] { return view->paused(); }, true},
        {strip->tolerance, [&] { return view->paused(); }, true},
        {strip->volume, [&] { return view->paused(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        ASSERT_TRUE(activate(view));  // again after a list's popup
        c.control->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == c.control; }));
        // The stream is over before Space is pressed. Otherwise new readings could fill the hold
        // again right after the reset button had emptied it, and the check would miss that it had
        // acted.
        stream(52000, 51500, 100);
        ASSERT_TRUE(view->model().frame().holdMaximum.has_value());
        QTest::keyClick(c.control, Qt::Key_Space);
        EXPECT_TRUE(waitFor(c.acted));
        EXPECT_EQ(view->paused(), c.pauses);
        // An open popup would take the keys meant for the next row, so it is closed before going
        // on.
        if (auto* list = qobject_cast<QComboBox*>(c.control)) {
            list->hidePopup();
        }
        // The next row has to start with a running view: a paused one would turn Space into going
        // on, and its pause would not be seen.
        if (view->paused()) {
            strip->pauseButton->toggle();
        }
    }
    std::vector<QWidget*> reached;
    view->bar->setFocus();
    // Forty presses are far more than the eleven inputs need. A cycle that never met the bar thus
    // ends the loop and fails the assertion below, instead of going round for ever.
    for (int presses = 0; presses < 40; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
        if (reached.back() == view->bar) {
            break;
        }
    }
    ASSERT_EQ(reached.back(), view->bar) << "Tab comes back to the bar";
    for (QWidget* control : viewInputs(view)) {
        // Tab passes over disabled controls, as the sound's box is without a sound server, so only
        // the enabled ones have to have been reached.
        if (control->isEnabled()) {
            EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
                << control->metaObject()->className();
        }
    }
    QTest::keyClick(view->bar, Qt::Key_Backtab);
    // The last entry reached is the bar itself, so the one before it is the control from which Tab
    // came back; Shift+Tab from the bar must lead there.
    EXPECT_EQ(QApplication::focusWidget(), reached[reached.size() - 2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->bar) << "Shift+Tab and Tab come back to the bar";
}

TEST_F(BalanceWindowTest, ValuesAreTextForAssistiveToolsOnlyTheToleranceIsAnnounced) {
    BalanceWindow* view = openUndamped();
    stream(52000, 51500, 200);
    ASSERT_TRUE(showsDigits(view, "0.50 kPa"));
    struct Case {
        QWidget* widget;
        const char* name;
        const char* value;
    } cases[] = {
        {view->differenceDigits, "rozdíl L - P", "0.50 kPa"},
        {view->percentDigits, "rozdíl v procentech průměru", "1.0 % průměru L a P"},
        {view->holdMaximum, "maximum rozdílu", "max 0.50 kPa"},
        {view->holdMinimum, "minimum rozdílu", "min 0.50 kPa"},
        {view->toleranceMark, "tolerance", "v toleranci"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessibleName(c.widget), QString::fromUtf8(c.name));
        EXPECT_EQ(accessibleValue(c.widget), QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.widget)->text(QAccessible::Value),
                  QString::fromUtf8(c.value));
    }
    // The update handler is a plain function pointer, so its lambda can capture nothing and the
    // list has to be static. A static list outlives the test, hence the clear before use.
    static std::vector<std::pair<QObject*, QAccessible::Event>> events;
    events.clear();
    // Switched on only when the digits stand at 0.50 kPa, so that the changes from the empty view
    // to the first reading are not among the events.
    setAccessibilityActive(true);
    QAccessible::UpdateHandler former = QAccessible::installUpdateHandler(
        [](QAccessibleEvent* event) { events.emplace_back(event->object(), event->type()); });
    stream(52200, 51500, 200);  // value changes only
    stream(53000, 51500, 300);  // out of the band
    ASSERT_TRUE(showsDigits(view, "1.50 kPa"));
    // The former handler is put back before the list is gone through, so that nothing is added to
    // it meanwhile.
    QAccessible::installUpdateHandler(former);
    setAccessibilityActive(false);
    int alerts = 0;
    for (const auto& [object, type] : events) {
        EXPECT_NE(object, view->differenceDigits) << type;
        EXPECT_NE(object, view->percentDigits) << type;
        // From the digits and the percentage any event at all is a failure. From the tolerance
        // only the alerts are counted: the difference goes from 0.50 to 1.50 kPa and leaves the
        // band once, so there must be exactly one.
        alerts += object == view->toleranceMark && type == QAccessible::Alert;
    }
    EXPECT_EQ(alerts, 1);
    for (QWidget* control : std::initializer_list<QWidget*>{
             view->controls->damping, view->controls->span, view->controls->unit,
             view->controls->tolerance, view->controls->settleTime, view->controls->rpmCurve,
             view->controls->resetButton, view->controls->pauseButton, view->controls->soundBox,
             view->controls->volume}) {
        // The policy is a set of bits, so it is masked: a control that also takes the focus by
        // click or wheel passes too.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->metaObject()->className();
        EXPECT_FALSE(accessibleName(control).isEmpty()) << control->metaObject()->className();
    }
    EXPECT_EQ(accessibleName(view->controls->soundBox), QStringLiteral("zvuk"));
    EXPECT_EQ(accessibleName(view->controls->volume), QStringLiteral("hlasitost"));
}

// The offscreen platform activates every window it shows; the desktop platforms honour a show
// without activation, which is what is checked here.
TEST_F(BalanceWindowTest, AWaitingPanelKeepsTheFocus) {
    form->Panel1->show();
    openBalanceView(*form);
    ASSERT_NE(openedBalanceWindow(), nullptr);
    EXPECT_TRUE(openedBalanceWindow()->isVisible());
    EXPECT_TRUE(openedBalanceWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    openedBalanceWindow()->close();
    ASSERT_TRUE(waitFor([] { return openedBalanceWindow() == nullptr; }));
    // With the panel hidden again, the next view has to take the focus. Showing without activation
    // must hold for the one opening and not stay on for later ones.
    form->Panel1->hide();
    openBalanceView(*form);
    EXPECT_FALSE(openedBalanceWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(waitFor([] { return QApplication::activeWindow() == openedBalanceWindow(); }));
}

TEST_F(BalanceWindowTest, AStreamFasterThanTheFrameRateIsDrawnAtTheFrameRate) {
    BalanceWindow* view = openUndamped();
    uint64_t framesBefore = view->frames();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 400; ++i) {  // about 200 readings a second, each a new difference
        // L rises by 10 Pa with each sentence, from 52000 to 55990, so no two readings look alike.
        // A view that painted at each reading would draw about 400 frames.
        instrument->sendRaw(sentence(52000 + 10 * i, 51500));
        QTest::qWait(5);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double frames = static_cast<double>(view->frames() - framesBefore);
    // The two frames more allow for one at either end of the measured time. The lower bound below
    // asks for just a third of the full rate, because a busy machine paints late.
    EXPECT_LE(frames, seconds * BalanceWindow::FramesPerSecond + 2) << "never a frame per reading";
    EXPECT_GE(frames, seconds * BalanceWindow::FramesPerSecond / 3) << "the bar follows the stream";
}

TEST_F(BalanceWindowTest, NoRepaintWhileMinimisedOrHidden) {
    BalanceWindow* view = openUndamped();
    EXPECT_TRUE(view->repainting());
    view->showMinimized();
    // Being minimised reaches the view as an event from the window system, so it is waited for.
    // Hiding takes effect within the call, and the last check needs no wait.
    EXPECT_TRUE(waitFor([&] { return !view->repainting(); }));
    view->showNormal();
    EXPECT_TRUE(waitFor([&] { return view->repainting(); }));
    view->hide();
    EXPECT_FALSE(view->repainting());
}

#ifndef _WIN32
// The first 12 s of the kept session with 1000 Pa of noise replayed through the view: it says the
// noise is too strong to tell, in the settled mark's place, and never shows "ustáleno".
TEST_F(BalanceWindowTest, AReplayedNoisySessionShowsUnsteady) {
    constexpr double Seconds = 12;
    sim::Recording recording = sim::readRecording(
        readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / "session-noise1000.txt"));
    std::vector<TimedReading> readings = replayed(recording);
    // The lines are cut together with the readings, so that the count waited for at the end is the
    // count of sentences replayed.
    while (readings.back().time > Seconds) {
        readings.pop_back();
        recording.lines.pop_back();
    }
    BalanceWindow* view = openByKey();  // damping and settling time at their defaults
    const QString unsteady = QString::fromUtf8(UnsteadyText);
    int unsteadyFrames = 0;
    int settledFrames = 0;
    QObject::connect(view, &BalanceWindow::frameShown, [&] {
        // A hidden label keeps its text, so the notice counts only in frames where it can be seen.
        // The settled text is counted even when hidden, the stricter way for something that must
        // not come up at all.
        unsteadyFrames += view->settledMark->isVisible() && view->settledMark->text() == unsteady;
        settledFrames += view->settledMark->text() == QString::fromUtf8(SettledText);
    });
    std::atomic<bool> ended{false};
    sim::Replay replay{recording.lines, 1, false, [&ended](uint64_t) { ended = true; }};
    instrument->startReplay(replay);
    ASSERT_TRUE(waitFor([&] { return ended.load(); }, 60000));
    ASSERT_TRUE(waitFor([&] { return view->model().readings() == readings.size(); }));
    // Told from 2.5 s on (the damping's start and a settling time): most of the frames.
    EXPECT_GE(unsteadyFrames, (Seconds - 4) * BalanceWindow::FramesPerSecond * 0.5);
    EXPECT_EQ(settledFrames, 0);
    // The notice must also stand at the end of the replay, not only have come and gone in enough
    // frames.
    EXPECT_EQ(view->settledMark->text(), unsteady);
}
#endif

}  // namespace
