/*
 * Presses the window's buttons against a simulated instrument and checks the bytes sent, the log
 * and the averaging window's field. The instrument and its COM2 link are made before the window,
 * because the window's start already sends $P?. A test therefore notes the number of bytes
 * received before a click and looks only at what follows. The clicks that wait for a reply return
 * when the command is over, so the log can be read, and the wait timed, straight after them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "link/commands.h"
#include "link/receive_worker.h"
#include "tests/support/window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A line of readings, not a reply: put before an answer, it uses up one of the lines a command
// reads.
const std::string Sentence = "$ZWQVY,  1000,      ,  1250,      , 25.3,12.6,  850\r\n";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class CommandsTest : public ::testing::Test, public WindowFixture {
protected:
    void startWith(sim::Options options) {
        instrument = std::make_unique<sim::InstrumentSim>(options);
        instrument->linkAs(config.path(), "COM2");
        startWindow();
    }

    // With rate 0 no sentences are streamed, so the lines a command reads are those the test sets
    // as the answer.
    void startQuiet() {
        sim::Options quiet;
        quiet.rate = 0;
        startWith(quiet);
    }

    // Every command gets this answer from now on.
    void answerAll(const std::string& answer) {
        instrument->setResponder([answer](const std::string&) { return answer; });
    }

    // What the program sent from now on.
    std::string sentSince(std::size_t before) const {
        return instrument->received().substr(before);
    }

    // last() may not be called on an empty list, hence the check.
    QString lastLog() const { return logLines().isEmpty() ? QString() : logLines().last(); }

    // As a member of the derived class it is destroyed before the WindowFixture base. It stays
    // null in a test that does not call startWith, and sentSince may not be used there.
    std::unique_ptr<sim::InstrumentSim> instrument;
};

TEST_F(CommandsTest, StartUpReadsTheWindowIntoTheField) {
    startQuiet();
    EXPECT_EQ(form->Ed_pn->text(), "250");
    EXPECT_EQ(instrument->received(), "$P?");
    // The first three log lines are skipped; a fourth would be a message that a good start does
    // not give.
    EXPECT_TRUE(logLines().mid(3).isEmpty()) << logLines().join('|').toStdString();
}

struct AcceptanceCase {
    const char* name;
    std::string answer;
    bool success;
};

// The line must be "ok" and nothing else: "ok1", "ok " and "OK" each cost one of the three
// attempts. Two near misses leave the third line for the real ok, while after three of them, or
// three sentences, the ok comes too late.
TEST_F(CommandsTest, CalibrationTakesOnlyAnExactOkWithinThreeLines) {
    startQuiet();
    const AcceptanceCase cases[] = {
        {"ok at once", "ok\r\n", true},
        {"ok on the third line", Sentence + Sentence + "ok\r\n", true},
        {"ok on the fourth line is too late", Sentence + Sentence + Sentence + "ok\r\n", false},
        {"near misses use up the attempts", "ok1\r\nokay\r\nOK\r\nok\r\n", false},
        {"near misses then ok", "ok \r\nOK\r\nok\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(c.answer);
        std::size_t before = instrument->received().size();
        QTest::mouseClick(form->Tl_kalibrace_nuly, Qt::LeftButton);
        EXPECT_EQ(sentSince(before), "$CA");
        EXPECT_EQ(lastLog(), c.success ? "kalibrace nuly probehla uspesne"
                                       : "chyba - kalibrace nuly neprobehla");
        QTest::qWait(200);  // leftover lines of this case drain into the new worker
    }
}

// One missing line alone would cost a wait of 6 s, so an end within 3 s shows that err stops the
// reading instead of counting as a failed attempt.
TEST_F(CommandsTest, ErrEndsTheCalibrationAtOnce) {
    startQuiet();
    answerAll("err\r\n");
    auto start = Clock::now();
    QTest::mouseClick(form->Tl_kalibrace_nuly, Qt::LeftButton);
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_EQ(lastLog(), "chyba - kalibrace nuly neprobehla");
}

// The last digit is dropped and the rest is padded to three: 250 is sent as 025, 10 as 001 and
// 9989 as 998. The field keeps what was typed.
TEST_F(CommandsTest, SetWindowSendsTheValidatedDigits) {
    startQuiet();
    const std::pair<const char*, const char*> accepted[] = {
        {"250", "025"}, {"10", "001"}, {"9989", "998"}};
    for (const auto& [field, digits] : accepted) {
        form->Ed_pn->setText(field);
        std::size_t before = instrument->received().size();
        QTest::mouseClick(form->Tl_nastavit, Qt::LeftButton);
        EXPECT_EQ(sentSince(before), std::string("$PN") + digits);
        EXPECT_EQ(lastLog(), QString("prumerovaci okno nastaveno na %1(*10)").arg(digits));
        EXPECT_EQ(form->Ed_pn->text(), field);
    }
    answerAll("err\r\n");
    form->Ed_pn->setText("250");
    QTest::mouseClick(form->Tl_nastavit, Qt::LeftButton);
    EXPECT_EQ(lastLog(), "chyba - nastaveni prum. okna neprobehlo");
}

// The limits lie right beside the accepted values: 9 is refused where 10 passes, and 9990 where
// 9989 does.
TEST_F(CommandsTest, AnInvalidWindowIsRefusedWithoutTouchingTheWorker) {
    startQuiet();
    for (const char* field : {"9990", "9", "", "abc", "-50"}) {
        form->Ed_pn->setText(field);
        // Only the address is compared after the click; a changed one would mean that the worker
        // was replaced for a refused command.
        Tvlakno_com* worker = ReceiveWorker.get();
        std::size_t before = instrument->received().size();
        QTest::mouseClick(form->Tl_nastavit, Qt::LeftButton);
        EXPECT_EQ(lastLog(), "chyba - spatne zadane prumerovaci okno") << field;
        EXPECT_EQ(sentSince(before), "") << field;
        EXPECT_EQ(ReceiveWorker.get(), worker) << field;
    }
}

// The field and the message are told apart because a reply of the right length without a number
// empties the field but logs nothing.
struct WindowCase {
    const char* name;
    std::string answer;
    const char* field;
    bool failureMessage;
};

// Exactly three characters must follow "pn=". Their number, without leading zeros, gets a 0
// appended as text: 033 becomes 33 and then 330, and 000 becomes 0 and then "00", where
// multiplying by ten would show a single 0.
TEST_F(CommandsTest, ReadWindowFillsTheFieldFromThePnReply) {
    startQuiet();
    const WindowCase cases[] = {
        {"thirty-three", "pn=033\r\n", "330", false},
        {"zero", "pn=000\r\n", "00", false},
        {"after a sentence", Sentence + "pn=025\r\n", "250", false},
        {"two digits are refused", "pn=33\r\n", "", true},
        {"four digits are refused", "pn=0330\r\n", "", true},
        {"no integer: no message, empty field", "pn=1x3\r\n", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(c.answer);
        // No case expects 777, so a field that the click left alone fails the check.
        form->Ed_pn->setText("777");
        int linesBefore = logLines().size();
        std::size_t sentBefore = instrument->received().size();
        QTest::mouseClick(form->Tl_cist, Qt::LeftButton);
        EXPECT_EQ(form->Ed_pn->text(), c.field);
        QStringList added = logLines().mid(linesBefore);
        if (c.failureMessage) {
            EXPECT_EQ(added, QStringList{"chyba - prumerovaci okno se nepodarilo precist"});
            // A refused reply makes the program ask again, once for each of three attempts.
            EXPECT_EQ(sentSince(sentBefore), "$P?$P?$P?");
        } else {
            EXPECT_TRUE(added.isEmpty()) << added.join('|').toStdString();
        }
        QTest::qWait(200);
    }
}

TEST_F(CommandsTest, ResetOnlySendsAndTheReadOutsKeepUpdating) {
    sim::Options streaming;
    streaming.rate = 20;
    startWith(streaming);
    ASSERT_TRUE(waitFor([this] { return form->St_tlak_l->text() != "- "; }));
    QStringList logBefore = logLines();
    Tvlakno_com* worker = ReceiveWorker.get();
    std::size_t before = instrument->received().size();
    QTest::mouseClick(form->Tl_reset, Qt::LeftButton);
    // The click does not wait for a reply, so the three bytes of $RE may still be under way.
    ASSERT_TRUE(instrument->waitReceived(before + 3, 5000));
    EXPECT_EQ(sentSince(before), "$RE");
    EXPECT_EQ(ReceiveWorker.get(), worker);
    // A text that differs from this one later shows that sentences are still being read after the
    // reset.
    QString shown = form->St_tlak_l->text();
    EXPECT_TRUE(waitFor([&] { return form->St_tlak_l->text() != shown; }));
    EXPECT_EQ(logLines(), logBefore);
}

TEST_F(CommandsTest, ReadWindowFromASilentInstrumentFailsAfterAboutTwoSeconds) {
    sim::Options silent;
    silent.silent = true;
    startWith(silent);
    auto start = Clock::now();
    QTest::mouseClick(form->Tl_cist, Qt::LeftButton);
    double seconds = secondsSince(start);
    // The lower bound shows that a reply was waited for; the upper one is wide enough for a busy
    // machine.
    EXPECT_GT(seconds, 1.4);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(form->Ed_pn->text(), "");
    EXPECT_EQ(lastLog(), "chyba - prumerovaci okno se nepodarilo precist");
}

// Three waits of 6 s: a silent instrument's calibration gives up after about 18 s.
TEST(CalibrationReplyWait, IsSixSecondsForEachOfTheThreeLines) {
    EXPECT_EQ(CalibrationReplyWaitMs, 6000);
    EXPECT_EQ(ReplyAttempts, 3);
}

// The same with a shorter wait for each line.
TEST_F(CommandsTest, CalibrationOfASilentInstrumentGivesUpAfterThreeReplyWaits) {
    // Three lines of 1000 ms make 3 s, which the bound of 2.9 below relies on.
    ScopedCalibrationReplyWait shorter(1000);
    sim::Options silent;
    silent.silent = true;
    startWith(silent);
    auto start = Clock::now();
    QTest::mouseClick(form->Tl_kalibrace_nuly, Qt::LeftButton);
    double seconds = secondsSince(start);
    EXPECT_GT(seconds, 2.9);
    EXPECT_LT(seconds, 25.0);
    EXPECT_EQ(lastLog(), "chyba - kalibrace nuly neprobehla");
}

TEST_F(CommandsTest, OnAClosedLinkEveryCommandFailsAtOnce) {
    // The link names a device that does not exist, so the port cannot be opened.
    config.linkPort("COM2", workDir / "no-such-device");
    startWindow();
    EXPECT_EQ(lastLog(), "chyba - prumerovaci okno se nepodarilo precist");
    // A valid value, so that Tl_nastavit gets past the check of the field and fails at the link
    // instead.
    form->Ed_pn->setText("250");
    const std::pair<QPushButton*, const char*> commands[] = {
        {form->Tl_kalibrace_nuly, "chyba - kalibrace nuly neprobehla"},
        {form->Tl_nastavit, "chyba - nastaveni prum. okna neprobehlo"},
        {form->Tl_cist, "chyba - prumerovaci okno se nepodarilo precist"},
    };
    for (const auto& [button, failure] : commands) {
        auto start = Clock::now();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_LT(secondsSince(start), 1.5) << failure;
        EXPECT_EQ(lastLog(), failure);
    }
}

}  // namespace
