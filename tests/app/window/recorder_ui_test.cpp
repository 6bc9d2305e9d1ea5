/*
 * Presses the start and stop buttons of the recorder and checks the file, the log, the controls
 * and the commands the instrument receives. A start asks the instrument for its averaging window,
 * may ask whether to shorten it, may ask whether to overwrite the file, and then writes the
 * heading; each sentence adds a line, and the stop puts a changed window back. The questions are
 * waited for inside the click, so a test plants a timer with the answer before it clicks.
 * RecorderTest replaces the tick count with its own number, RecordTimesTest runs on the real one,
 * and LocationTest covers the lists of drives, directories and files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/core/settings.h"
#include "app/window/confirmation_panels.h"
#include "app/window/recorder.h"
#include "recording/tick.h"
#include "tests/support/failing_calls.h"
#include "tests/support/platform_input.h"
#include "tests/support/sentences.h"
#include "tests/support/tiny_disk.h"
#include "tests/support/window_fixture.h"

namespace {

// Compared byte for byte, so the tabs and the CR LF belong to it. The file starts with the note
// line, "#" and the note, ahead of this.
const std::string Header =
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]\r\n";

// A recording window with an instrument on COM2 that reports the averaging window `window`
// and accepts every set-window command.
class RecorderTest : public ::testing::Test, public WindowFixture {
protected:
    void startWithWindow(int window) {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
        // The answers are in place before the window starts, so its first command already finds
        // them.
        reportWindow(window);
        startWindow();
        // The lambda reads a member of this fixture; the destructor takes it out again before that
        // member is gone.
        setTickSource([this] { return tick.load(); });
    }

    ~RecorderTest() override { setTickSource({}); }

    void reportWindow(int window) {
        char reply[16];
        // The instrument counts in tens of samples: 25 is sent as "pn=025" and stands for 250. A
        // negative window gives an empty answer instead, which the program takes as a failed read.
        std::snprintf(reply, sizeof reply, "pn=%03d\r\n", window);
        std::string answer = window < 0 ? "" : reply;
        // The answer is captured by value because the responder outlives this function.
        instrument->setResponder([answer](const std::string& command) {
            return command == "$P?" ? answer : std::string("ok\r\n");
        });
    }

    // Answers the panel with the button once it is shown, from inside the start's wait.
    void answerWhenShown(QWidget* panel, QPushButton* button) {
        // Has to be called before the click that starts, which does not return until the question
        // is answered. The timer belongs to the form, so one whose panel never shows goes with the
        // window.
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, [panel, button, poll] {
            if (panel->isVisible()) {
                // Stopped before the click, so that events handled during the click cannot answer
                // a second time. The timer is deleted later because this code runs from its own
                // signal.
                poll->stop();
                QTest::mouseClick(button, Qt::LeftButton);
                poll->deleteLater();
            }
        });
        poll->start(20);
    }

    // Once the panel is shown, from inside the start's wait: notes which control has the focus,
    // then gives the keys to the control that has it. Keys that leave the question open fail
    // the test; the panel's "NE" then ends the wait.
    void answerByKeys(QWidget* panel, QPushButton* no, QWidget** focusWhenShown,
                      std::vector<Qt::Key> keys) {
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, [panel, no, focusWhenShown, keys, poll] {
            if (panel->isVisible()) {
                poll->stop();
                *focusWhenShown = QApplication::focusWidget();
                for (Qt::Key key : keys) {
                    // The focus is looked up for each key, since a Tab moves it and the next key
                    // must go to the new control.
                    QTest::keyClick(QApplication::focusWidget(), key);
                }
                EXPECT_FALSE(panel->isVisible()) << "the keys did not answer";
                if (panel->isVisible()) {
                    QTest::mouseClick(no, Qt::LeftButton);
                }
                poll->deleteLater();
            }
        });
        poll->start(20);
    }

    // From now on, answers every error box once shown (also one that comes after an exchange)
    // and keeps its text.
    void dismissErrorBoxes() {
        // Unlike the other timers this one is never stopped, so it deals with any number of boxes.
        // If none appears errorBoxText keeps its value, and tests compare it with "" to show that
        // an error went to the log alone.
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                errorBoxText = box->text();
                box->accept();
            }
        });
        poll->start(20);
    }

    // Sends a sentence and waits until it is shown and, while a recording runs, recorded.
    void sendAndShow(int left) {
        // Taken before sending, so that the line's bytes are certain to raise the count; without a
        // record file it is 0.
        uint64_t recorded = RecordFile ? RecordFile->bytesAccepted() : 0;
        instrument->sendRaw(sentenceWithLeft(left));
        QString expected = QString("%1 Pa").arg(left);
        // The value must differ from the one on show, or the wait ends before the sentence has
        // arrived.
        ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == expected; }));
        if (form->Tl_zastavit_zaznam->isEnabled()) {
            // The read-out can change before the line is written, so a test that reads the file
            // needs this second wait.
            ASSERT_TRUE(waitFor([&] { return RecordFile->bytesAccepted() > recorded; }));
        }
    }

    std::string sentSince(std::size_t before) const {
        // Takes the length of received() noted before an action and gives what came after it.
        return instrument->received().substr(before);
    }
    std::string recordFile() const { return readFileBytes(workDir / "QVzaznam.txt"); }

    // The start button, the display button and the group box are enabled exactly when the stop
    // button is not.
    void expectRecording(bool running) {
        EXPECT_EQ(form->Tl_spustit_zaznam->isEnabled(), !running);
        EXPECT_EQ(form->Tl_zastavit_zaznam->isEnabled(), running);
        EXPECT_EQ(form->Tl_zobrazit->isEnabled(), !running);
        EXPECT_EQ(form->GroupBox2->isEnabled(), !running);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
    // Atomic because the receive worker stamps the lines with it while the test sets it.
    std::atomic<uint32_t> tick{0};
};

TEST_F(RecorderTest, RecordsTheNoteTheHeaderAndOneLinePerSentence) {
    startWithWindow(25);
    form->Ed_pozn->setText("Příliš žluťoučký kůň");
    // 256 below 2^32, so that the count wraps during the recording.
    tick = 0xFFFFFF00u;
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    expectRecording(true);
    EXPECT_EQ(logLines().last(), "zaznam jede ...");
    EXPECT_FALSE(form->Panel2->isVisible());
    // The note in Windows-1250: ř í š ž ť č ý ů ň.
    const std::string heading = "#P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n" + Header;
    EXPECT_EQ(recordFile(), heading) << "the heading is in the file at once";
    tick = 0xFFFFFF00u + 100;
    sendAndShow(1000);
    const std::string firstLine = "100\t1000\t1250\t-250\t850\t25.3\t12.6\r\n";
    EXPECT_EQ(recordFile(), heading + firstLine) << "each line is in the file once written";
    tick = 0x100;  // the tick count wrapped past 2^32
    sendAndShow(-250);
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    expectRecording(false);
    EXPECT_EQ(logLines().last(), "zaznam zastaven");
    // 0x100 - 0xFFFFFF00 in 32 bits is 0x200, which is 512 ms: the 256 up to the wrap and 256
    // after it. The difference is -250 - 1250 = -1500.
    EXPECT_EQ(recordFile(), heading + firstLine + "512\t-250\t1250\t-1500\t850\t25.3\t12.6\r\n");
}

TEST_F(RecorderTest, AnEmptyNoteGivesABareHashAndNothingIsRecordedAfterTheStop) {
    startWithWindow(33);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    // 330 is itself within the limit. No answer was planted, so the click returns because there
    // was no question.
    EXPECT_FALSE(form->Panel2->isVisible()) << "330 asks no question";
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The sentence still reaches the read-out, which proves it was received, and yet the file
    // keeps just its heading.
    sendAndShow(1000);
    EXPECT_EQ(recordFile(), "#\r\n" + Header);
}

TEST_F(RecorderTest, ATooLongWindowIsForcedTo330AndRestoredAtTheStop) {
    startWithWindow(250);
    // Leaves out what the window sent while starting, so the commands compared are those of the
    // start alone.
    std::size_t before = instrument->received().size();
    answerWhenShown(form->Panel2, form->Tl_ano1);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_FALSE(form->Panel2->isVisible());
    EXPECT_EQ(WindowAnswer, AnswerYes);
    EXPECT_EQ(SavedWindowText, "2500");
    EXPECT_EQ(form->Ed_pn->text(), "330");
    // The window is read first and then set: 033 stands for the 330 in the field. The old 250 is
    // kept as the text "2500".
    EXPECT_EQ(sentSince(before), "$P?$PN033");
    EXPECT_TRUE(logLines().contains("prumerovaci okno nastaveno na 033(*10)"));
    expectRecording(true);
    before = instrument->received().size();
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    EXPECT_EQ(form->Ed_pn->text(), "2500");
    EXPECT_EQ(sentSince(before), "$PN250");
    // This is logged last, after the line about the stop, so the window is restored once the
    // recording has ended.
    EXPECT_EQ(logLines().last(), "prumerovaci okno nastaveno na 250(*10)");
}

TEST_F(RecorderTest, AnsweringNoKeepsTheWindowAndTheStopSendsNothing) {
    startWithWindow(250);
    std::size_t before = instrument->received().size();
    answerWhenShown(form->Panel2, form->Tl_ne1);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_EQ(form->Ed_pn->text(), "2500");
    EXPECT_EQ(sentSince(before), "$P?");
    before = instrument->received().size();
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The start changed nothing, so there is nothing to put back.
    EXPECT_EQ(sentSince(before), "");
}

TEST_F(RecorderTest, AForced999CannotBeRestored) {
    startWithWindow(999);
    answerWhenShown(form->Panel2, form->Tl_ano1);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    std::size_t before = instrument->received().size();
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The start did force 330, but the stop refuses to set 999 again: it logs the error and sends
    // no command.
    EXPECT_EQ(logLines().last(), "chyba - spatne zadane prumerovaci okno");
    EXPECT_EQ(sentSince(before), "");
}

TEST_F(RecorderTest, AFailedWindowReadAsksNothingAndRecordsAllTheSame) {
    startWithWindow(-1);
    // Well above 330, so a start that judged the typed text instead of the failed read would ask
    // its question.
    form->Ed_pn->setText("5000");
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_EQ(form->Ed_pn->text(), "") << "a typed value is replaced by the instrument's";
    EXPECT_TRUE(logLines().contains("chyba - prumerovaci okno se nepodarilo precist"));
    // No button was pressed, so the answer still has its waiting value.
    EXPECT_EQ(WindowAnswer, AnswerPending);
    expectRecording(true);
}

TEST_F(RecorderTest, AnExistingFileIsKeptOnNoAndRecreatedOnYes) {
    startWithWindow(25);
    writeFileBytes(workDir / "QVzaznam.txt", "precious\r\n");
    int linesBefore = logLines().size();
    answerWhenShown(form->Panel1, form->Tl_ne);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(OverwriteAnswer, AnswerNo);
    expectRecording(false);
    EXPECT_EQ(recordFile(), "precious\r\n");
    EXPECT_EQ(logLines().mid(linesBefore).size(), 0) << "the window read logs nothing here";

    // The first timer has done its one answer, so the second start needs another.
    answerWhenShown(form->Panel1, form->Tl_ano);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    expectRecording(true);
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The old content is gone completely, not added to.
    EXPECT_EQ(recordFile(), "#\r\n" + Header);
}

TEST_F(RecorderTest, SentencesDuringTheQuestionUpdateTheReadOutsAndRecordNothing) {
    startWithWindow(25);
    writeFileBytes(workDir / "QVzaznam.txt", "old\r\n");
    // Stays false if the timer never finds the panel, so a question that was not asked fails the
    // test.
    bool updatedDuringWait = false;
    auto* during = new QTimer(form.get());
    QObject::connect(during, &QTimer::timeout, [&, during] {
        if (!form->Panel1->isVisible()) {
            return;
        }
        during->stop();
        // Runs within the start's wait: both sentences have to pass through to the read-outs while
        // the click has not returned yet, and the buttons must still say that nothing is recorded.
        instrument->sendRaw(sentenceWithLeft(1111) + sentenceWithLeft(2222));
        updatedDuringWait = waitFor([&] { return form->St_tlak_l->text() == "2222 Pa"; }) &&
                            form->Tl_spustit_zaznam->isEnabled() &&
                            !form->Tl_zastavit_zaznam->isEnabled();
        QTest::mouseClick(form->Tl_ano, Qt::LeftButton);
    });
    during->start(20);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_TRUE(updatedDuringWait);
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The two sentences came before the heading was written and must not appear after it.
    EXPECT_EQ(recordFile(), "#\r\n" + Header);
}

TEST_F(RecorderTest, TheFileListShowsTheRecordingAndKeepsItsSelection) {
    writeFileBytes(workDir / "jiny.txt", "x");
    startWithWindow(25);
    TFileListBox* files = form->FileListBox1;
    files->setCurrentItem(files->findItems("jiny.txt", Qt::MatchExactly).first());
    // The name field differs from the selected file on purpose: a refresh that acted like a click
    // would put jiny.txt here.
    form->Ed_jmeno_souboru->setText("QVzaznam.txt");
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    expectRecording(true);
    EXPECT_EQ(files->findItems("QVzaznam.txt", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(files->fileName(), QDir(files->directory()).filePath("jiny.txt"));
    EXPECT_EQ(form->Ed_jmeno_souboru->text(), "QVzaznam.txt") << "refreshing is no click";

    // Removed behind the list's back, so it can vanish from the list only if the stop reads the
    // directory again.
    std::filesystem::remove(workDir / "jiny.txt");
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    EXPECT_TRUE(files->findItems("jiny.txt", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(files->findItems("QVzaznam.txt", Qt::MatchExactly).size(), 1);
}

// The texts of the alerts sent to assistive tools.
QStringList Alerts;

// installUpdateHandler() takes a plain function, which cannot reach the fixture; that is why the
// alerts are gathered in a variable of the file.
void noteAlert(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Alert) {
        QAccessibleInterface* alerted = event->accessibleInterface();
        // Name and description are joined with a bar, so a panel without a description ends in
        // "|".
        Alerts.append(alerted->text(QAccessible::Name) + "|" +
                      alerted->text(QAccessible::Description));
    }
}

TEST_F(RecorderTest, APanelTakesTheFocusIsAnnouncedAndIsAnsweredFromTheKeyboard) {
    startWithWindow(250);
    // With a window of 250 and a file already there, one start asks both questions.
    writeFileBytes(workDir / "QVzaznam.txt", "precious\r\n");
    form->activateWindow();
    // Keyboard focus exists only in an active window, so without this the focus checks would mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    activateAccessibility();
    Alerts.clear();
    QAccessible::installUpdateHandler(noteAlert);
    QWidget* focusOnWindowPanel = nullptr;
    QWidget* focusOnOverwritePanel = nullptr;
    // Both answers are planted ahead; each timer waits for its own panel, so the order of the
    // questions is left to the program.
    answerByKeys(form->Panel2, form->Tl_ne1, &focusOnWindowPanel, {Qt::Key_Tab, Qt::Key_Return});
    answerByKeys(form->Panel1, form->Tl_ne, &focusOnOverwritePanel, {Qt::Key_Tab, Qt::Key_Space});
    form->Tl_spustit_zaznam->setFocus();
    QTest::keyClick(form->Tl_spustit_zaznam, Qt::Key_Space);
    // Taken out before the second start, whose alerts are not part of the list compared below.
    QAccessible::installUpdateHandler(nullptr);

    EXPECT_EQ(focusOnWindowPanel, form->Tl_ano1);
    EXPECT_EQ(focusOnOverwritePanel, form->Tl_ano);
    EXPECT_EQ(WindowAnswer, AnswerNo) << "Tab, then Enter on NE";
    EXPECT_EQ(OverwriteAnswer, AnswerNo) << "Tab, then Space on NE";
    EXPECT_EQ(Alerts, QStringList({"Prům. okno je příliš dlouhé|doporučená hodnota pro záznam je "
                                   "330 vz. Upravit?",
                                   "Soubor existuje. Přepsat?|"}));
    EXPECT_EQ(QApplication::focusWidget(), form->Tl_spustit_zaznam) << "the focus comes back";
    expectRecording(false);

    QWidget* focusOnYes = nullptr;
    // Without a Tab the key goes to the control that has the focus at first, ANO. The pointer is
    // shared because the focus was already checked above.
    answerByKeys(form->Panel2, form->Tl_ne1, &focusOnYes, {Qt::Key_Space});
    answerByKeys(form->Panel1, form->Tl_ne, &focusOnYes, {Qt::Key_Return});
    QTest::keyClick(form->Tl_spustit_zaznam, Qt::Key_Space);
    EXPECT_EQ(WindowAnswer, AnswerYes) << "Space on ANO";
    EXPECT_EQ(OverwriteAnswer, AnswerYes) << "Enter on ANO";
    expectRecording(true);
}

// A FIFO, /dev/null and a tiny file system to fill are POSIX's.
#ifndef _WIN32
TEST_F(RecorderTest, AnUnusableNameIsReportedAndChangesNoControl) {
    startWithWindow(25);
    std::filesystem::create_directory(workDir / "adresar");
    // A FIFO with a reader would take the lines (and kill the program once the reader leaves).
    ASSERT_EQ(mkfifo((workDir / "fifo").c_str(), 0600), 0);
    // Without O_NONBLOCK opening the reading end would wait for a writer. It stays open through
    // the loop, so a writer would find a reader.
    int reader = open((workDir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A directory, a file in a directory that is not there, a name longer than the 255 bytes Linux
    // file systems usually allow, a FIFO and a device.
    const QString names[] = {"adresar", "missing-dir/QV.txt", QString(300, 'x'), "fifo",
                             "/dev/null"};
    for (const QString& name : names) {
        form->Ed_jmeno_souboru->setText(name);
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        // filePath() leaves an absolute name as it is, so /dev/null is expected without the
        // directory in front.
        QString path = QDir(QDir::currentPath()).filePath(name);
        EXPECT_EQ(logLines().last(), path + " není použitelné jméno souboru");
        expectRecording(false);
    }
    close(reader);
}

TEST_F(RecorderTest, AStopWhoseCloseFailsTellsItAndStillRestoresTheWindow) {
    startWithWindow(250);
    dismissErrorBoxes();
    answerWhenShown(form->Panel2, form->Tl_ano1);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    expectRecording(true);
    sendAndShow(1000);
    const qsizetype linesBefore = logLines().size();
    const std::size_t sentBefore = instrument->received().size();
    {
        // The block limits the failure to this one click; the calls work again before the checks
        // and the next sentence.
        FailingCalls badDisk(workDir.path(),
                             FailingCalls::DataSync);  // the data cannot be brought to the disk
        QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    }
    expectRecording(false);
    // The order matters: the failed write is told first, then the stop goes on to its end and
    // sends the window back.
    EXPECT_EQ(logLines().mid(linesBefore),
              QStringList({"chyba - zaznam nelze zapsat do souboru (I/O error 5: "
                           "Input/output error)",
                           "zaznam zastaven", "prumerovaci okno nastaveno na 250(*10)"}));
    EXPECT_EQ(errorBoxText, "");
    EXPECT_EQ(form->Ed_pn->text(), "2500");
    EXPECT_EQ(sentSince(sentBefore), "$PN250") << "the instrument has its own window back";
    sendAndShow(2000);
    // The line was written when its sentence came, so it can be read although the sync failed. Its
    // time is 0 because the tick was never moved.
    EXPECT_EQ(recordFile(), "#\r\n" + Header + "0\t1000\t1250\t-250\t850\t25.3\t12.6\r\n")
        << "nothing is recorded after the stop";
}

// Fills the disk to its last byte with a file of its own; removing that file frees the space.
void fillUp(const std::filesystem::path& filler) {
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const char byte = 'x';
    // Byte by byte, so that no remainder smaller than one write is left for the heading. The loop
    // ends at the first failed write, which must be for lack of space.
    while (write(fd, &byte, 1) == 1) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
}

TEST_F(RecorderTest, AHeadingThatCannotBeWrittenLeavesEverythingAsBeforeTheStart) {
    TinyDisk disk(16 * 1024);
    QUOVERA_REQUIRE_TINY_DISK(disk);
    startWithWindow(25);
    dismissErrorBoxes();
    form->Ed_pozn->setText("pokus");
    struct Case {
        const char* what;
        const char* name;
        bool there;  // an empty file of that name was there before the start
    };
    for (const Case& c : {Case{"a file the start made is removed", "novy.txt", false},
                          Case{"an empty file that was there stays", "prazdny.txt", true}}) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path record = disk.path() / c.name;
        // The existing file is made before the disk is filled and, though empty, brings up the
        // overwrite question; a new name needs no answer.
        if (c.there) {
            writeFileBytes(record, "");
            answerWhenShown(form->Panel1, form->Tl_ano);
        }
        ASSERT_NO_FATAL_FAILURE(fillUp(disk.path() / "filler"));
        form->Ed_jmeno_souboru->setText(QString::fromStdString(record.string()));
        int linesBefore = logLines().size();
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        expectRecording(false);
        EXPECT_EQ(logLines().mid(linesBefore).filter("zaznam jede").size(), 0);
        EXPECT_EQ(logLines().last(),
                  "chyba - zaznam nelze zapsat do souboru (I/O error 28: No space left on device)");
        EXPECT_EQ(errorBoxText, "");
        std::filesystem::remove(disk.path() / "filler");
        // With the space free again, a start that had left its recording open would now write this
        // sentence into the file.
        sendAndShow(1000);
        EXPECT_EQ(std::filesystem::exists(record), c.there);
        EXPECT_EQ(readFileBytes(record), "") << "nothing is written once there is room";
    }
    form->Ed_jmeno_souboru->setText(QString::fromStdString((disk.path() / "novy.txt").string()));
    // The failed starts must leave nothing that hinders a good one. From 5000 to 5100 the line's
    // time is 100.
    tick = 5000;
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    expectRecording(true);
    tick = 5100;
    sendAndShow(1000);
    EXPECT_EQ(readFileBytes(disk.path() / "novy.txt"),
              "#pokus\r\n" + Header + "100\t1000\t1250\t-250\t850\t25.3\t12.6\r\n");
}
#endif

TEST_F(RecorderTest, ASecondStartWhileAQuestionWaitsDoesNothing) {
    startWithWindow(25);
    writeFileBytes(workDir / "QVzaznam.txt", "old\r\n");
    std::size_t sentDuringWait = 0;
    auto* during = new QTimer(form.get());
    QObject::connect(during, &QTimer::timeout, [&, during] {
        if (!form->Panel1->isVisible()) {
            return;
        }
        during->stop();
        std::size_t before = instrument->received().size();
        // A click within the first click's wait. It must not even ask the instrument for its
        // window again, so no byte may be added.
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        sentDuringWait = instrument->received().size() - before;
        QTest::mouseClick(form->Tl_ano, Qt::LeftButton);
    });
    during->start(20);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_EQ(sentDuringWait, 0u);
    expectRecording(true);
    EXPECT_EQ(logLines().filter("zaznam jede ...").size(), 1);
}

TEST_F(RecorderTest, ClosingTheWindowDuringAQuestionCancelsTheStartAndWritesTheSettings) {
    startWithWindow(25);
    writeFileBytes(workDir / "QVzaznam.txt", "precious\r\n");
    bool closed = false;
    auto* during = new QTimer(form.get());
    QObject::connect(during, &QTimer::timeout, [&, during] {
        if (form->Panel1->isVisible()) {
            during->stop();
            // Closes the window from within the start's wait. The click below must then return by
            // itself, since nobody answers the question.
            closed = form->close();
        }
    });
    during->start(20);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->Panel1->isVisible());
    expectRecording(false);
    EXPECT_EQ(recordFile(), "precious\r\n");
    // The port comes first and the plotting program second, each on a line of its own.
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt"), "COM2\r\n/usr/bin/gnuplot\r\n");
}

TEST_F(RecorderTest, ACloseRefusedBecauseTheSettingsCannotBeWrittenLeavesTheQuestionWaiting) {
    startWithWindow(25);
    writeFileBytes(workDir / "QVzaznam.txt", "old\r\n");
    // A directory under the settings file's name makes the write fail.
    std::filesystem::create_directory(workDir / "QVconfig.txt");  // the settings cannot be written
    // Both flags start with the wrong outcome, so the test fails if the timer never gets to act.
    bool closed = true;
    bool stillAsking = false;
    auto* during = new QTimer(form.get());
    QObject::connect(during, &QTimer::timeout, [&, during] {
        if (!form->Panel1->isVisible()) {
            return;
        }
        during->stop();
        // Planted before the close, which waits in the error box until it is dismissed.
        dismissNextErrorBox();
        closed = form->close();
        stillAsking = form->Panel1->isVisible() && OverwriteAnswer == AnswerPending;
        // The question must still take an answer after the refused close, and the start then goes
        // on as usual.
        QTest::mouseClick(form->Tl_ano, Qt::LeftButton);
    });
    during->start(20);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(errorBoxText.startsWith("I/O error")) << errorBoxText.toStdString();
    EXPECT_TRUE(stillAsking);
    expectRecording(true);
    EXPECT_EQ(recordFile(), "#\r\n" + Header);
}

TEST_F(RecorderTest, ARecordingStillRunningAtExitKeepsEveryLine) {
    startWithWindow(25);
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    sendAndShow(1000);
    sendAndShow(1001);
    EXPECT_TRUE(form->close());
    form.reset();
    std::string file = recordFile();
    // The search text begins at the tab after the time, so the first column is left out of the
    // check.
    EXPECT_NE(file.find("\t1000\t1250\t-250\t850\t25.3\t12.6\r\n"), std::string::npos);
    EXPECT_NE(file.find("\t1001\t1250\t-249\t850\t25.3\t12.6\r\n"), std::string::npos);
}

class RecordTimesTest : public ::testing::Test, public WindowFixture {};

// Column 1 of the lines recorded from a running file, one number a line.
std::vector<long> recordedTimes(const std::string& file) {
    std::vector<long> times;
    // Skips the note line and the header. Each further line is cut at its first tab, and the next
    // one is found from the line's end, so lines have to end in a newline. An empty file gives no
    // times: the failed searches wrap round to position 0, which is not below its size.
    std::size_t header = file.find("#cas[ms]");
    for (std::size_t line = file.find('\n', header) + 1; line < file.size();
         line = file.find('\n', line) + 1) {
        times.push_back(std::stol(file.substr(line, file.find('\t', line) - line)));
    }
    return times;
}

// At 72 sentences a second, about 14 ms apart, consecutive readings of the tick have times of
// their own: a tick that moved by the system timer's 15.6 ms would give at most one time in
// 15.6 ms to readings every 13.9, so that one in nine repeats the time before it. The record's
// lines, stamped by the receive worker as each sentence comes, run on in their order at the
// sentences' pace, and repeat a time only when the machine held the worker back.
TEST_F(RecordTimesTest, ConsecutiveLinesAt72ASecondRepeatNoTimeBeyondTheirSpacing) {
    sim::Options streaming;
    streaming.rate = 72;
    sim::InstrumentSim instrument(streaming);
    instrument.linkAs(config.path(), "COM2");
    startWindow();
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
    const std::size_t lines = 200;
    // More than 200 lines take just under three seconds at this rate; the limit of 30 s is for a
    // slow machine.
    ASSERT_TRUE(waitFor(
        [this] { return recordedTimes(readFileBytes(workDir / "QVzaznam.txt")).size() > lines; },
        30000));
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    std::vector<long> times = recordedTimes(readFileBytes(workDir / "QVzaznam.txt"));
    std::size_t repeatedLines = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        ASSERT_GE(times[i], times[i - 1]) << "line " << i;
        repeatedLines += times[i] == times[i - 1] ? 1 : 0;
    }
    // One in twenty lies below the one in nine that a tick of 15.6 ms would give, and still allows
    // for a worker held back at times.
    EXPECT_LT(repeatedLines, times.size() / 20);
    // The steps add up to last minus first, so the mean needs just those two; at 72 a second it
    // should be about 13.9 ms.
    const double meanStep = double(times.back() - times.front()) / double(times.size() - 1);
    EXPECT_NEAR(meanStep, 1000.0 / 72, 1.5);

    const auto spacing = std::chrono::microseconds(1'000'000 / 72);
    const auto start = std::chrono::steady_clock::now();
    uint32_t before = TickCount();
    int repeated = 0;
    for (int i = 1; i <= 200; ++i) {
        // The moments are counted from the start and not from the last wake-up, so a late one does
        // not push back those after it.
        while (std::chrono::steady_clock::now() < start + i * spacing) {  // the sentences' pace
            std::this_thread::sleep_until(start + i * spacing);  // which may wake a little early
        }
        const uint32_t now = TickCount();
        repeated += now == before ? 1 : 0;
        before = now;
    }
    EXPECT_EQ(repeated, 0);
}

class LocationTest : public ::testing::Test, public WindowFixture {};

TEST_F(LocationTest, TheListsFollowEachOtherAndTheNameFieldFollowsAClick) {
    std::filesystem::create_directory(workDir / "sub");
    writeFileBytes(workDir / "sub" / "zaznam1.txt", "x");
    startWindow();
    ASSERT_TRUE(
        form->DirectoryListBox1->setDirectory(QString::fromStdString((workDir / "sub").string())));
    // The directory list carries the file list and the current directory of the process along with
    // it.
    QString sub = QString::fromStdString((workDir / "sub").string());
    EXPECT_EQ(form->FileListBox1->directory(), sub);
    EXPECT_EQ(QDir::currentPath(), sub);
    ASSERT_EQ(form->FileListBox1->count(), 1);
    QRect row = form->FileListBox1->visualItemRect(form->FileListBox1->item(0));
    // The row's rectangle is in the coordinates of the viewport, which is also the widget that
    // takes the clicks of an item view.
    QTest::mouseClick(form->FileListBox1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form->Ed_jmeno_souboru->text(), sub + "/zaznam1.txt");
    EXPECT_TRUE(form->close());
    // The settings are written to the current directory at the close, so they follow the change of
    // directory.
    EXPECT_TRUE(std::filesystem::exists(workDir / "sub" / "QVconfig.txt"));
    EXPECT_FALSE(std::filesystem::exists(workDir / "QVconfig.txt"));
}

TEST_F(LocationTest, ADriveThatCannotBeReadIsReportedAndTheListsStay) {
    startWindow();
    QString before = form->DirectoryListBox1->directory();
    form->DriveComboBox1->addItem("/no-such-volume");
    form->DriveComboBox1->setCurrentIndex(form->DriveComboBox1->count() - 1);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit form->DriveComboBox1->activated(form->DriveComboBox1->count() - 1);
    EXPECT_EQ(logLines().last(), "nelze cist z disku /no-such-volume");
    EXPECT_EQ(form->DirectoryListBox1->directory(), before);
    EXPECT_EQ(QDir::currentPath(), before);
}

}  // namespace
