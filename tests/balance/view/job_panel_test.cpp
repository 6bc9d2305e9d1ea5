// The balancing job in the real view: captures by Enter from the simulator's readings, the steps
// of four cylinders walked by their keys, the job file written and reopened, the conditions.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "balance/model/job_file.h"
#include "balance/model/job_text.h"
#include "recording/tick.h"
#include "tests/balance/view/balance_view_fixture.h"
#include "tests/support/linux_tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"

namespace {

// Drives the job panel through the real view: readings are streamed in, keys go to the widget with
// the focus, and the job file is read back from the work directory. The view fixture is a public
// base, so the free printing helpers below can reach the work directory and the error box text
// through a reference to the test.
class JobPanelTest : public ::testing::Test, public BalanceViewFixture {
protected:
    // The tick source outlives a single test. Emptying it here, where it runs even after a failed
    // assertion, keeps one test's fixed ticks out of the next.
    ~JobPanelTest() override { setTickSource({}); }

    // The view open, undamped and quick to settle, with the keys.
    BalanceWindow* openForJob() {
        BalanceWindow* view = openUndamped();
        // The shortest settling time keeps the number of readings streamSettled has to send small.
        view->controls->settleTime->setValue(LeastSettleSeconds);
        // Key clicks go to the focus widget, which exists only while a window of the application
        // is active. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(activate(view));
        return view;
    }

    // Streams the pressures until the view shows them settled.
    void streamSettled(BalanceWindow* view, int left, int right, int rpm = 850,
                       double temperature = 25.3) {
        // Being settled is not enough to stop: after a step from 53000 and 51000 to 52200 and
        // 52000 the view may still be settled on the old difference of 2000, so the new one, 200,
        // is awaited too. A hundred rounds are the limit.
        for (int i = 0; i < 100 && !(view->shown().values.settled &&
                                     view->shown().values.difference == left - right);
             ++i) {
            stream(left, right, 100, rpm, temperature);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(view->shown().values.settled);
        ASSERT_EQ(view->shown().values.difference, left - right);
    }

    // Enter on the control with the focus; the job file then holds the job as the view has it.
    void captureByEnter() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        BalanceWindow* view = openedBalanceWindow();
        // The path is relative to the work directory, and a job has none until its first capture.
        ASSERT_TRUE(view->job->jobPath().has_value());
        EXPECT_EQ(readJobFile(workDir.path() / *view->job->jobPath()), view->job->job())
            << "written after every capture";
    }
};

// Once the dialog of the kind comes up, the answer is given to it.
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> answer) {
    // Must be called before the click that opens the dialog: the modal dialog holds up that click
    // until it closes, and meanwhile its own event loop runs this timer. For the same reason an
    // answer may refer to the caller's locals.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // A modal widget of another kind gives null here, and the polling goes on.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before answering, since the answer may run events and would otherwise be
            // given twice. The deletion is deferred because the timer is still emitting its
            // signal.
            poll->deleteLater();
            poll->stop();
            answer(dialog);
        }
    });
    poll->start();
}

// The layout option pads columns with blanks, so runs of spaces and tabs are reduced to one and a
// phrase can be searched for as written. Line breaks stay.
QString pdfText(const std::filesystem::path& pdf) {
    return QString::fromStdString(linuxToolOutput("pdftotext", {"-layout", pdf, "-"}))
        .replace(QRegularExpression("[ \\t]+"), " ");
}

QStringList listed(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

TEST_F(JobPanelTest, EnterCapturesTheReadingShownWhateverHasTheFocusNewestFirst) {
    BalanceWindow* view = openForJob();
    EXPECT_FALSE(view->job->hoses->isVisible()) << "two cylinders: as before, plus the captures";
    // One call brings the digits to 0.50 kPa but is too short for the view to settle, which gives
    // the one unsettled capture of this test.
    stream(52000, 51500, 100, 900, 81.5);
    ASSERT_TRUE(showsDigits(view, "0.50 kPa"));
    ASSERT_FALSE(view->shown().values.settled);
    captureByEnter();
    streamSettled(view, 52000, 51500, 900, 81.5);
    // Different kinds of controls, among them a spin box, a text field and a combo box, none of
    // them being edited. Enter must pass each by and reach the capture, leaving the control's
    // state untouched.
    std::vector<QWidget*> focused = {view->bar, view->controls->tolerance, view->job->vehicle,
                                     view->job->cylinders};
    for (QWidget* control : focused) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == control; }));
        QString before = controlState(control);
        captureByEnter();
        EXPECT_EQ(controlState(control), before) << "the control took no Enter";
    }
    // The record starts at tick 1000 and the capture falls at tick 3500, so its record time must
    // be 2500 ms.
    setTickSource([] { return 1000u; });
    form->Tl_spustit_zaznam->click();
    ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
    setTickSource([] { return 3500u; });
    // The click went to the other form, so the view is made active again before the focus and
    // Enter are used.
    ASSERT_TRUE(activate(view));
    view->bar->setFocus();
    captureByEnter();
    form->Tl_zastavit_zaznam->click();

    const Job& job = view->job->job();
    // One unsettled, four from the controls in the loop and one during the record.
    ASSERT_EQ(job.captures.size(), 6u);
    for (std::size_t i = 0; i < job.captures.size(); ++i) {
        SCOPED_TRACE(i);
        const Capture& capture = job.captures[i];
        EXPECT_EQ(capture.step, 0);
        EXPECT_EQ(capture.left, 52000);
        EXPECT_EQ(capture.right, 51500);
        EXPECT_EQ(capture.difference, 500);
        ASSERT_TRUE(capture.percent.has_value());
        // The percentage is taken of the mean of both pressures: (52000 + 51500) / 2 = 51750, and
        // 500 of that is about 0.97 %.
        EXPECT_NEAR(*capture.percent, 500 / 51750.0 * 100, 1e-9);
        EXPECT_EQ(capture.rpm, 900);
        EXPECT_DOUBLE_EQ(capture.temperature, 81.5);
        EXPECT_TRUE(capture.withinTolerance);
        EXPECT_EQ(capture.settled, i > 0) << "the first, while not settled, is marked";
        EXPECT_TRUE(capture.withinConditions);
        // Only the last capture was made while recording; the others carry no record time at all,
        // rather than zero.
        EXPECT_EQ(capture.recordTime, i == 5 ? std::optional<uint32_t>(2500) : std::nullopt);
        EXPECT_EQ(capture.time.size(), std::string("2027-01-04 10:15:30").size());
    }
    QStringList lines = listed(view->job->captures);
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < lines.size(); ++i) {
        // The job keeps its captures oldest first and the list shows them in reverse: row 0 is
        // capture 5, row 5 is capture 0.
        EXPECT_EQ(lines[i], QString::fromStdString(captureLine(job, 5 - i, PressureUnit::kPa)))
            << "newest first";
    }
    // The step's first capture is marked as before the adjustment and its latest as after it.
    EXPECT_TRUE(lines.last().contains(QString::fromUtf8("  před  ")));
    EXPECT_TRUE(lines.last().contains(QString::fromUtf8("neustáleno")));
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8("  po  ")));
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8("záznam 2500 ms")));
    EXPECT_EQ(*view->job->jobPath(), std::filesystem::path(jobFileName(job.captures[0].time)));

    // Copied, because the button below empties the panel's job and the old content is still needed
    // for comparison.
    const Job finished = job;
    const std::filesystem::path finishedPath = *view->job->jobPath();
    view->job->newButton->click();
    EXPECT_TRUE(view->job->job().captures.empty());
    EXPECT_FALSE(view->job->jobPath().has_value());
    view->bar->setFocus();
    captureByEnter();
    // The file is named after the time of the first capture, to the second, so a job begun at once
    // could claim the same name and overwrite the finished one.
    EXPECT_NE(*view->job->jobPath(), finishedPath) << "even when begun in the same second";
    EXPECT_EQ(readJobFile(workDir.path() / finishedPath), finished)
        << "the finished job stays as it was";
}

TEST_F(JobPanelTest, ASpinBoxBeingEditedTakesEnterAsItsValueATextFieldItsLetters) {
    BalanceWindow* view = openForJob();
    view->controls->tolerance->setFocus();
    view->controls->tolerance->selectAll();
    QTest::keyClicks(view->controls->tolerance, QStringLiteral("0.8"));
    // While the text is being edited, Enter commits it and takes no capture: 0.8 in the control
    // becomes 800 Pa in the settings. A spin box that merely has the focus lets Enter through, as
    // the test above shows.
    QTest::keyClick(view->controls->tolerance, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->model().settings().tolerancePascals, 800);
    EXPECT_TRUE(view->job->job().captures.empty());
    // The vehicle field is on the second tab, which has to be current before the field is typed
    // into.
    view->job->tabs->setCurrentIndex(1);
    view->job->vehicle->setFocus();
    QTest::keyClicks(view->job->vehicle, QString::fromUtf8("Renault Zoe 1Z2 3456"));
    EXPECT_EQ(view->job->vehicle->text(), QString::fromUtf8("Renault Zoe 1Z2 3456"));
    EXPECT_FALSE(view->paused()) << "the space went into the text";
    EXPECT_EQ(view->job->job().vehicle, "Renault Zoe 1Z2 3456");
}

#ifdef _WIN32
// Windows' own print dialog comes up only for an installed printer, and wine has none: the view
// says so and where the page is had instead, and the job stays as it is.
void printIntoAFileOrHearThereIsNoPrinter(JobPanelTest& test, JobPanel* job) {
    // With no printer installed QPrinter falls back to PDF output, so a native format would mean a
    // printer exists and the real dialog would come up.
    ASSERT_NE(QPrinter().outputFormat(), QPrinter::NativeFormat) << "a printer under wine";
    const Job before = job->job();
    // Cleared so that the text compared below can come only from this click.
    test.errorBoxText.clear();
    test.dismissNextErrorBox();
    job->printButton->click();
    EXPECT_EQ(test.errorBoxText,
              QString::fromUtf8("Není nainstalována žádná tiskárna. Protokol lze uložit jako PDF "
                                "tlačítkem Protokol..."));
    EXPECT_EQ(job->job(), before);
}
#else
// Qt's print dialog prints into a file, which holds the page.
void printIntoAFileOrHearThereIsNoPrinter(JobPanelTest& test, JobPanel* job) {
    // The caller must have entered the vehicle already, because the printed page is searched for
    // it.
    const std::filesystem::path printed = test.workDir / "printed.pdf";
    answerNextDialog<QPrintDialog>([&printed](QPrintDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(printed.string()));
        // The virtual accept is called through QDialog, and the print dialog's own handling still
        // runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    job->printButton->click();
    ASSERT_TRUE(std::filesystem::exists(printed));
    EXPECT_TRUE(pdfText(printed).contains(QString::fromUtf8("Škoda Octavia 2T4 1234")));
}
#endif

// The hoses text expected at a step and the pressures of its second capture, the one that counts
// for the results.
struct StepCase {
    const char* hoses;
    int left;
    int right;
};

TEST_F(JobPanelTest, AFourCylinderJobInPairsWalkedThroughAndReopened) {
    BalanceWindow* view = openForJob();
    JobPanel* job = view->job;
    // Chosen by the data behind the entry, so neither the wording nor the order of the entries
    // matters here.
    job->cylinders->setCurrentIndex(job->cylinders->findData(4));
    job->method->setCurrentIndex(job->method->findData(static_cast<int>(CylinderMethod::Pairs)));
    EXPECT_TRUE(job->method->isEnabled());
    // Each step out of the band before its screw is turned, and its last capture after it.
    const StepCase steps[] = {
        {"L = válec 1   P = válec 2", 52200, 52000},
        {"L = válec 3   P = válec 4", 51700, 52000},
        {"L = válec 2   P = válec 3", 52000, 51100},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(job->hoses->isVisible());
        EXPECT_EQ(job->hoses->text(), QString::fromUtf8(steps[i].hoses));
        EXPECT_EQ(job->stepNumber->text(), QStringLiteral("krok %1 z 3").arg(i + 1));
        // A difference of 2000 Pa, well out of the band. The capture that follows it must not show
        // up in the results, which use the later one.
        streamSettled(view, 53000, 51000);
        captureByEnter();
        streamSettled(view, steps[i].left, steps[i].right);
        captureByEnter();
        EXPECT_EQ(job->job().captures.back().step, i);
        // The steps at 200 and 300 Pa are within the band of 500, the one at 900 is not.
        EXPECT_EQ(job->job().captures.back().withinTolerance,
                  std::abs(steps[i].left - steps[i].right) <= 500);
        // Leads to the next step, and from the third to the results, which count as place 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    }
    EXPECT_EQ(job->place(), 3);
    EXPECT_FALSE(job->hoses->isVisible());
    ASSERT_TRUE(job->results->isVisible());
    // A cylinder is judged by its distance from the reference, not by its own step: cylinder 4 is
    // out at 0.80 kPa although its pair differed by only 300 Pa.
    const QString results = QString::fromUtf8(
        "válec 1: referenční\nválec 2: 0.20 kPa  v toleranci\nválec 3: 1.10 kPa  mimo toleranci\n"
        "válec 4: 0.80 kPa  mimo toleranci");
    EXPECT_EQ(job->results->text(), results);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(job->place(), 3) << "the results are the walk's end";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(job->hoses->text(), QString::fromUtf8(steps[2].hoses));
    job->tabs->setCurrentIndex(1);
    job->vehicle->setText(QString::fromUtf8("Škoda Octavia 2T4 1234"));
    job->workshop->setText(QString::fromUtf8("Autoservis Kočí"));
    const std::filesystem::path pdf = workDir / "protokol.pdf";
    answerNextDialog<QFileDialog>([&pdf](QFileDialog* dialog) {
        // This is the object name of the name field in Qt's own file dialog; a native dialog would
        // have no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(pdf.string()));  // typed, and entered
        QTest::keyClick(name, Qt::Key_Return);
    });
    job->reportButton->click();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const QString page = pdfText(pdf);
    for (const char* text : {"Autoservis Kočí", "Škoda Octavia 2T4 1234", "válec 4"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    }
    // Comes after the vehicle is filled in, as the page printed on Linux is searched for it.
    printIntoAFileOrHearThereIsNoPrinter(*this, job);
    QStringList roles;
    for (const QString& line : listed(job->captures)) {
        roles << (line.contains(QString::fromUtf8("  před  ")) ? "před"
                  : line.contains(QStringLiteral("  po  "))    ? "po"
                                                               : "");
    }
    // Newest first, so each step shows its later capture above its earlier one, three times over.
    EXPECT_EQ(roles, (QStringList{"po", "před", "po", "před", "po", "před"}));

    // The job and its path are copied out now, since the panel goes away with the view.
    const Job walked = job->job();
    const std::filesystem::path path = workDir.path() / *job->jobPath();
    // The pointer turns null once the window is really destroyed, which may come only later in the
    // event loop. From then on the old view and job pointers must not be used.
    QPointer<BalanceWindow> closed = view;
    view->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    view = openByKey();
    EXPECT_EQ(view->job->cylinders->currentData().toInt(), 4) << "the choice kept in balance.ini";
    // The choice of cylinders is remembered between windows, but a new view starts with an empty
    // job until a file is opened.
    EXPECT_TRUE(view->job->job().captures.empty());
    ASSERT_TRUE(view->job->openJob(QString::fromStdString(path.string())));
    EXPECT_EQ(view->job->job(), walked);
    // Steps count from 0, so this is the third step and not the results at place 3. One PageDown
    // then shows results worked out afresh from the file.
    EXPECT_EQ(view->job->place(), 2) << "at the step of the last capture";
    EXPECT_EQ(listed(view->job->captures).size(), 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(view->job->results->text(), results);
}

TEST_F(JobPanelTest, ABadJobFileIsRefusedByNameAndWhyAndNothingChanges) {
    BalanceWindow* view = openForJob();
    stream(52000, 51500, 100);
    ASSERT_TRUE(showsDigits(view, "0.50 kPa"));
    captureByEnter();
    const Job before = view->job->job();
    const std::filesystem::path kept = *view->job->jobPath();
    std::string text = jobText(before);
    const std::filesystem::path bad = workDir / "cut.json";
    // Half of a valid job text: it begins correctly and breaks off, so the refusal must come from
    // the missing end.
    writeFileBytes(bad, text.substr(0, text.size() / 2));
    dismissNextErrorBox();
    EXPECT_FALSE(view->job->openJob(QString::fromStdString(bad.string())));
    EXPECT_TRUE(errorBoxText.contains(QString::fromStdString(bad.string())))
        << errorBoxText.toStdString();
    EXPECT_TRUE(errorBoxText.contains(QString::fromUtf8(JobCutShortText)))
        << errorBoxText.toStdString();
    EXPECT_EQ(view->job->job(), before);
    // The refused file replaces neither the job nor its path, so later captures still go to the
    // job that was open.
    EXPECT_EQ(*view->job->jobPath(), kept);
    EXPECT_EQ(readFileBytes(bad), text.substr(0, text.size() / 2)) << "left as it is";
}

TEST_F(JobPanelTest, OutsideTheConditionsAQuietWarningAndTheCaptureMarked) {
    BalanceWindow* view = openForJob();
    JobPanel* job = view->job;
    job->idleFrom->setValue(950);
    job->idleTo->setValue(1050);
    job->leastTemperature->setValue(70);
    // Both values miss their limits, 1180 rpm above 1050 and 45 °C below 70, so the warning must
    // name both in one line.
    stream(52000, 51500, 100, 1180, 45);
    // The text is awaited, because the warning need not have changed by the time the stream call
    // returns.
    ASSERT_TRUE(waitFor([&] { return !job->warning->text().isEmpty(); }));
    EXPECT_EQ(
        job->warning->text(),
        QString::fromUtf8("otáčky 1180 rpm nad volnoběhem 950-1050   teplota 45 °C pod 70 °C"));
    captureByEnter();
    EXPECT_FALSE(job->job().captures.back().withinConditions);
    EXPECT_TRUE(listed(job->captures).first().contains(QString::fromUtf8("mimo podmínky")));
    // Inside both limits. The mark belongs to each capture, so the next one is clean while the
    // earlier one was marked.
    stream(52000, 51500, 100, 1000, 80);
    ASSERT_TRUE(waitFor([&] { return job->warning->text().isEmpty(); }));
    captureByEnter();
    EXPECT_TRUE(job->job().captures.back().withinConditions);
    // The lower limit is set above the upper one, 1050, which must follow it up to 1100. That
    // leaves a band of a single value, and the reopened view has to bring it back as 1100 to 1100.
    job->idleFrom->setValue(1100);
    EXPECT_EQ(job->idleTo->value(), 1100) << "a band is never reversed";

    QPointer<BalanceWindow> closed = view;
    view->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    view = openByKey();
    EXPECT_EQ(view->job->job().settings.conditions, (JobConditions{1100, 1100, 70}))
        << "kept in balance.ini";
    EXPECT_EQ(view->job->leastTemperature->value(), 70);
}

}  // namespace
