/*
 * Sends sentences from a simulated instrument on COM2 to a real window and checks the six
 * read-outs: their texts, what is painted, the pixels, what assistive tools get and the blanking
 * after a second of silence. The fixture starts the window in its constructor; sentence() then
 * builds a line and showsAfter() sends it and waits for the texts to change. A text changes before
 * it is painted, so tests of the painting wait for paintedText() as well. Some tests set globals
 * such as NumberFormat, PressureLeft, WorkerSentenceCalls or the registered observer, which the
 * receiving side works with.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "app/core/settings.h"
#include "app/window/readouts.h"
#include "link/number_format.h"
#include "link/reading_observer.h"
#include "link/readings.h"
#include "link/receive_worker.h"
#include "tests/support/platform_input.h"
#include "tests/support/window_fixture.h"

namespace {

// Joins the fields as they stand, so the caller pads them: 6 columns for each pressure, 5 for the
// temperature, 4 for the voltage and 5 for the speed. With the tag, the commas and two blank
// fields that makes 51 characters. The CR LF is left to the sender.
std::string sentence(const std::string& left, const std::string& right, const std::string& temp,
                     const std::string& volt, const std::string& rpm) {
    return "$ZWQVY," + left + ",      ," + right + ",      ," + temp + "," + volt + "," + rpm;
}

class ReadoutsTest : public ::testing::Test, public WindowFixture {
protected:
    ReadoutsTest() {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
        startWindow();
    }

    // The order is left, right, difference, speed, temperature, voltage. It differs from the
    // sentence, where the speed comes last; the expected arrays of the cases follow this one.
    std::array<QString, 6> texts() const {
        return {form->St_tlak_l->text(), form->St_tlak_r->text(),  form->St_tlak_dif->text(),
                form->St_otacky->text(), form->St_teplota->text(), form->St_napeti->text()};
    }

    // Sends a line and waits until the read-outs change.
    bool showsAfter(const std::string& line) {
        // The old texts are taken before sending, or a quick change would be missed. The line must
        // alter at least one text: sending the same readings twice runs into the 5 s limit and
        // gives false.
        auto before = texts();
        instrument->sendRaw(line + "\r\n");
        return waitFor([&] { return texts() != before; }, 5000);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
};

// The number a pressure read-out shows; -1 for "- ".
int shownNumber(const QString& text) {
    bool converted = false;
    // The part before the first space is converted: "2049 Pa" gives 2049, while "- " leaves "-",
    // which is no number. A reading of -1 Pa would look the same as a blank, so callers use other
    // values.
    int value = text.section(' ', 0, 0).toInt(&converted);
    return converted ? value : -1;
}

struct ReadoutCase {
    const char* name;
    std::string line;
    std::array<const char*, 6> expected;
};

TEST_F(ReadoutsTest, ShowsEachFieldWithItsUnit) {
    // Set here so that "1,234.0 °C" does not depend on the number format of the machine.
    NumberFormat.thousandsSeparator = ",";
    // The third text is left minus right, as in 101325 - 99000 = 2325. A "$" starts a hexadecimal
    // number: $3E8 is 1000 and $1F40 is 8000. Rounding to one decimal takes 25.25 to 25.3 and
    // -0.04 to 0.0 without a sign. The voltage turns scientific sooner than the temperature: 1234
    // gives 1.23E3 V but 1,234.0 °C, and only 12345 gives 1.235E4 °C.
    const ReadoutCase cases[] = {
        {"pressures and their difference",
         sentence("  1000", "  1250", " 25.3", "12.6", "  850"),
         {"1000 Pa", "1250 Pa", "-250 Pa", "850 rpm", "25.3 °C", "12.6 V"}},
        {"ties round away from zero",
         sentence("101325", " 99000", "25.25", "9.87", " 6000"),
         {"101325 Pa", "99000 Pa", "2325 Pa", "6000 rpm", "25.3 °C", "9.9 V"}},
        {"thousands and scientific",
         sentence("-00123", "  $3E8", " 1234", "1234", "$1F40"),
         {"-123 Pa", "1000 Pa", "-1123 Pa", "8000 rpm", "1,234.0 °C", "1.23E3 V"}},
        {"small negative and large",
         sentence("     0", "     0", "-0.04", " 0.0", "    0"),
         {"0 Pa", "0 Pa", "0 Pa", "0 rpm", "0.0 °C", "0.0 V"}},
        {"scientific temperature",
         sentence("     1", "     2", "12345", "14.5", "  800"),
         {"1 Pa", "2 Pa", "-1 Pa", "800 rpm", "1.235E4 °C", "14.5 V"}},
        {"longer line",
         sentence("  1001", "  1250", " 25.3", "12.6", "  850") + "*CS",
         {"1001 Pa", "1250 Pa", "-249 Pa", "850 rpm", "25.3 °C", "12.6 V"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to differ from the one shown before it, since the wait ends on a change of
        // the texts.
        ASSERT_TRUE(showsAfter(c.line));
        auto shown = texts();
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(shown[i], QString::fromUtf8(c.expected[i])) << i;
        }
    }
}

TEST_F(ReadoutsTest, AFastBurstEndsShowingItsLastSentence) {
    std::string burst;
    for (int left = 2000; left < 2050; ++left) {
        burst += sentence("  " + std::to_string(left), "  1250", " 25.3", "12.6", "  850") + "\r\n";
    }
    // All fifty lines go out in one call, so they arrive faster than the window can be expected to
    // paint them one by one.
    instrument->sendRaw(burst);
    EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->paintedText() == "2049 Pa"; }, 5000))
        << "the last is painted";
    EXPECT_EQ(PressureLeft, 2049);
    // Gives a painting still queued the time to run, so an older text that came late would be seen
    // by the next check.
    QTest::qWait(100);
    EXPECT_EQ(form->St_tlak_l->paintedText(), "2049 Pa") << "no older text comes after the last";
    // 2049 - 1250 = 799: the difference belongs to the same last sentence.
    EXPECT_EQ(form->St_tlak_dif->paintedText(), "799 Pa");
}

TEST_F(ReadoutsTest, EverySentenceWritesTheTextsAndNoneIsPaintedAfterANewerOne) {
    std::vector<int> written;  // the left pressure of each sentence, as its texts were written
    std::vector<int> painted;  // and as painted, in the order of the paintings
    // Kept so the global can be put back below; the replacement holds a reference to a local of
    // this test and must not reach a later worker.
    const SentenceCalls usual = WorkerSentenceCalls;
    WorkerSentenceCalls.decodeSentence = [&written](const std::string& line,
                                                    AcceptanceTime acceptedAt) {
        bool decoded = DecodeSentence(line, acceptedAt);
        // Read after DecodeSentence() has returned, so it is the text this very sentence wrote.
        // Sentences may go unpainted, but none may go unwritten.
        written.push_back(shownNumber(Form1->St_tlak_l->text()));
        return decoded;
    };
    // The running worker still has the calls it started with, so it is replaced by a new one on
    // the same port.
    StopReceiveWorker();  // the next worker takes the calls
    StartReceiveWorker(PortName);
    WorkerSentenceCalls = usual;  // for the workers after this one
    const int count = 150;
    std::thread line([this] {
        for (int i = 0; i < count; ++i) {
            instrument->sendRaw(
                sentence("  " + std::to_string(3000 + i), "  1250", " 25.3", "12.6", "  850") +
                "\r\n");
            // Every third sentence is followed at once by the next and the others by a pause of 9
            // ms, which mixes back-to-back lines with spaced ones.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 0 : 9));
        }
    });
    waitFor(
        [&] {
            int shown = shownNumber(form->St_tlak_l->paintedText());
            // The predicate runs again and again while waiting and notes the painted number when
            // it has changed. The result of the wait is not needed: a missing last value fails the
            // checks on painted.
            if (painted.empty() || painted.back() != shown) {
                painted.push_back(shown);
            }
            return shown == 3000 + count - 1;
        },
        10000);
    line.join();
    // With the worker stopped, nothing appends to the vector any more and it can be read here.
    StopReceiveWorker();  // before written goes
    ASSERT_EQ(written.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)], 3000 + i);
    }
    // The first entry is whatever was painted before the stream, so the order is checked from the
    // second on; three entries leave at least two to compare.
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(painted.back(), 3000 + count - 1) << "the last is painted";
    EXPECT_TRUE(std::is_sorted(painted.begin() + 1, painted.end())) << "never an older one";
}

TEST_F(ReadoutsTest, IgnoresLinesThatAreNoSentence) {
    // None of the lines below carries -1, so the value shows whether any of them was stored.
    PressureLeft = -1;
    std::string valid = sentence("  1000", "  1250", " 25.3", "12.6", "  850");
    // One reason each: 50 characters where a sentence has 51, the tag in small letters, "#" in
    // place of "$", and a letter inside a number. The last must not be taken in part, though its
    // other fields are valid.
    const std::string ignored[] = {
        valid.substr(0, 50),
        "$zwqvy" + valid.substr(6),
        "#" + valid.substr(1),
        sentence("  1x00", "  1250", " 25.3", "12.6", "  850"),
    };
    for (const auto& line : ignored) {
        instrument->sendRaw(line + "\r\n");
    }
    // Shorter than the second of silence that blanks the read-outs, so a line shown by mistake
    // would still be visible.
    QTest::qWait(700);
    for (const QString& text : texts()) {
        EXPECT_EQ(text, "- ");
    }
    EXPECT_EQ(PressureLeft, -1);
}

TEST_F(ReadoutsTest, BlankAfterASecondOfSilenceAndBackWithTheNextSentence) {
    ASSERT_TRUE(showsAfter(sentence("  1000", "  1250", " 25.3", "12.6", "  850")));
    auto silentSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "- "; }, 5000));
    // The clock was read after the sentence had been shown, a little later than it was accepted.
    // The silence measured can thus be somewhat under a second, hence 900 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, std::chrono::milliseconds(900));
    for (const QString& text : texts()) {
        EXPECT_EQ(text, "- ");
    }
    QCoreApplication::processEvents();  // the painting the blanking asked for
    for (TReadout* readout : {form->St_tlak_l, form->St_tlak_r, form->St_tlak_dif, form->St_otacky,
                              form->St_teplota, form->St_napeti}) {
        EXPECT_EQ(readout->paintedText(), "- ") << "blanked on the screen at once";
    }
    EXPECT_EQ(PressureLeft, 1000) << "the watchdog leaves the readings";
    // A blanked read-out differs from the new texts in each field, so the wait ends with this
    // sentence.
    ASSERT_TRUE(showsAfter(sentence("  1100", "  1250", " 25.3", "12.6", "  850")));
    auto shown = texts();
    EXPECT_EQ(shown[0], "1100 Pa");
    EXPECT_EQ(shown[5], "12.6 V");
}

// Registers itself for as long as it lives and leaves no observer behind, so two must not exist at
// once. As a local of the test it goes before the fixture's window does.
struct BlankCounter : ReadingObserver {
    BlankCounter() { RegisteredReadingObserver = this; }
    ~BlankCounter() { RegisteredReadingObserver = nullptr; }
    void readingDecoded(const Reading&, AcceptanceTime) override {}
    void readingsBlanked(bool) override { ++blanks; }
    int blanks = 0;
};

TEST_F(ReadoutsTest, SentencesUnderASecondApartNeverBlankAndTheLastOneCountsTheSecond) {
    BlankCounter counter;
    auto lastSent = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) {  // 2.8 s of sentences 350 ms apart
        ASSERT_TRUE(showsAfter(
            sentence("  " + std::to_string(1000 + i), "  1250", " 25.3", "12.6", "  850")));
        lastSent = std::chrono::steady_clock::now();
        // A predicate that never holds makes this a wait of the full 350 ms.
        waitFor([] { return false; }, 350);
    }
    // The stream lasts far longer than a second, so a count of zero means each sentence starts the
    // second anew instead of the first one setting it for good.
    EXPECT_EQ(counter.blanks, 0);
    ASSERT_TRUE(waitFor([&] { return counter.blanks > 0; }, 5000));
    EXPECT_GE(std::chrono::steady_clock::now() - lastSent, std::chrono::milliseconds(900));
    EXPECT_EQ(form->St_tlak_l->text(), "- ");
}

// Asks for green above half with little red and blue, so the faint blended edges of a glyph do not
// count as ink.
bool isLime(QRgb pixel) {
    return qGreen(pixel) > 128 && qRed(pixel) < 96 && qBlue(pixel) < 96;
}

// The columns of a read-out, in the window's grab, that hold lime pixels, inside its frame.
struct InkColumns {
    int first = -1;  // counted from the first column inside the frame
    int last = -1;
};

InkColumns inkColumns(const QImage& window, const TReadout* readout) {
    // One pixel on each side is the frame. geometry() is relative to the parent, so it fits the
    // window's grab only for a read-out placed directly in the window.
    const QRect inside = readout->geometry().adjusted(1, 1, -1, -1);
    InkColumns ink;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (isLime(window.pixel(x, y))) {
                // The first lime column is kept and the last one moves on with each hit. One lime
                // pixel settles a column, hence the break; with none at all both stay -1.
                ink.first = ink.first < 0 ? x - inside.left() : ink.first;
                ink.last = x - inside.left();
                break;
            }
        }
    }
    return ink;
}

TEST_F(ReadoutsTest, ATextTooWideIsDrawnSmallerAndWhole) {
    // 101325 Pa, 351325 Pa, -250000 Pa, 12500 rpm (a motorcycle at its red line), 1.235E4 °C
    ASSERT_TRUE(showsAfter(sentence("101325", "351325", "12345", "14.5", "12500")));
    struct Shown {
        const char* text;
        TReadout* readout;
        bool fitsAt27;
    };
    const Shown cases[] = {
        {"101325 Pa", form->St_tlak_l, false},    {"351325 Pa", form->St_tlak_r, false},
        {"-250000 Pa", form->St_tlak_dif, false}, {"12500 rpm", form->St_otacky, false},
        {"1.235E4 °C", form->St_teplota, false},  {"14.5 V", form->St_napeti, true},
    };
    // One grab of the whole window serves all the cases, so the ink is measured as the window
    // shows it.
    const QImage window = form->grab().toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(c.readout->text(), QString::fromUtf8(c.text));
        const int size = c.readout->drawnFont().pixelSize();
        // Checked both ways: a text that fits must keep 27 pixels and one that does not must have
        // another size.
        EXPECT_EQ(size == 27, c.fitsAt27) << size;
        InkColumns ink = inkColumns(window, c.readout);
        ASSERT_GE(ink.first, 0) << "the text is drawn";
        EXPECT_GE(ink.first, 2) << "no lime in the first columns inside the frame";
        // Inside the frame there are width - 2 columns, numbered 0 to width - 3. The limit width -
        // 5 leaves the last two empty; for a width of 100 the ink may end at column 95 of 0 to 97.
        EXPECT_LE(ink.last, c.readout->width() - 2 - 3) << "nor in the last ones";
        // All of the text's ink is there: as wide as the text's own ink at the size drawn.
        const double wholeInk =
            QFontMetricsF(c.readout->drawnFont()).tightBoundingRect(c.readout->text()).width();
        // A text cut off at an edge would show fewer columns than its own ink is wide. Two pixels
        // are allowed for blended edges and rounding.
        EXPECT_NEAR(ink.last - ink.first + 1, wholeInk, 2.0);
    }
    EXPECT_EQ(form->St_tlak_l->drawnFont().family(), form->St_tlak_l->font().family());
    EXPECT_TRUE(form->St_tlak_l->drawnFont().bold());
    EXPECT_EQ(form->St_tlak_l->font().pixelSize(), 27) << "the read-out's own font stays";

    // Short texts after the long ones must return to 27 pixels, so a reduced size may not stick.
    ASSERT_TRUE(showsAfter(sentence("  1234", "  1200", " 25.3", "12.6", "  850")));
    for (TReadout* readout : {form->St_tlak_l, form->St_tlak_r, form->St_tlak_dif, form->St_otacky,
                              form->St_teplota, form->St_napeti}) {
        EXPECT_EQ(readout->drawnFont().pixelSize(), 27) << readout->text().toStdString();
    }
}

// The read-out as a framed label drew it, before texts too wide were drawn smaller.
std::unique_ptr<QLabel> labelLike(const TReadout& readout) {
    auto label = std::make_unique<QLabel>(readout.text());
    label->setFont(readout.font());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(readout.frameStyle());
    label->setAutoFillBackground(true);
    label->setPalette(readout.palette());
    // The same size as the read-out is needed for the comparison pixel by pixel.
    label->resize(readout.size());
    return label;
}

TEST_F(ReadoutsTest, ATextThatFitsLooksAsAFramedLabelDrawsIt) {
    ASSERT_TRUE(showsAfter(sentence("  1234", "  1000", " 25.3", "12.6", "  850")));
    for (TReadout* readout :
         {form->St_tlak_l, form->St_tlak_dif, form->St_otacky, form->St_teplota, form->St_napeti}) {
        SCOPED_TRACE(readout->text().toStdString());
        // Both images are brought to one format, so that equal colours compare as equal values.
        QImage drawn = readout->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage asLabel =
            labelLike(*readout)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Stops here if the sizes differ, as the loops below use the size of one image to index
        // both.
        ASSERT_EQ(drawn.size(), asLabel.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                differing += drawn.pixel(x, y) != asLabel.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The read-out as it is on the screen (for the offscreen platform: what the window's painting
// left in its backing store).
QImage onScreen(const TReadout& readout) {
    QScreen* screen = readout.screen();
    // grabWindow() counts from the corner of the native window, so the position has to be mapped
    // through all parents.
    QPoint topLeft = readout.mapTo(readout.window(), QPoint(0, 0));
    return screen
        ->grabWindow(readout.window()->winId(), topLeft.x(), topLeft.y(), readout.width(),
                     readout.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(ReadoutsTest, WhatIsOnTheScreenIsTheNewTextWhole) {
    // Changes of one digit, of several, of the length, of the sign and to a smaller size.
    const std::string lefts[] = {"  1234", "  1235", "  1295", "  9295", " 19295",
                                 " -9295", "  -295", "101325", "  1000", "  1001"};
    for (const auto& left : lefts) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(showsAfter(sentence(left, "  1000", " 25.3", "12.6", "  850")));
        // The text is set before the painting, and the screen is of use only when both agree.
        ASSERT_TRUE(waitFor(
            [&] { return form->St_tlak_l->paintedText() == form->St_tlak_l->text(); }, 5000));
        QTest::qWait(20);  // the painting of the window ends
        for (TReadout* readout : {form->St_tlak_l, form->St_tlak_dif}) {
            // grab() draws the read-out afresh, while the screen keeps what earlier paintings
            // left. A digit only partly redrawn, or a remainder of a longer text, makes the two
            // differ.
            QImage screen = onScreen(*readout);
            QImage fresh = readout->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(screen, fresh) << readout->text().toStdString();
        }
    }
}

QString accessibleText(QObject* readout) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(readout);
    QAccessibleTextInterface* text = accessible->textInterface();
    return text ? text->text(0, text->characterCount()) : QString("(no Text interface)");
}

TEST_F(ReadoutsTest, AssistiveToolsReadWhatEachReadOutMeasuresAndShows) {
    ASSERT_TRUE(showsAfter(sentence("  1234", "  1000", " 25.3", "12.6", "  850")));
    struct Exposed {
        TReadout* readout;
        const char* name;
        const char* text;
    };
    const Exposed cases[] = {
        {form->St_tlak_l, "tlak L", "1234 Pa"},   {form->St_tlak_r, "tlak P", "1000 Pa"},
        {form->St_tlak_dif, "dif.", "234 Pa"},    {form->St_otacky, "otáčky", "850 rpm"},
        {form->St_teplota, "teplota", "25.3 °C"}, {form->St_napeti, "napětí", "12.6 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.readout);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::StaticText);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(c.text));
        EXPECT_EQ(accessibleText(c.readout), QString::fromUtf8(c.text));
    }
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(form->St_tlak_l)->textInterface();
    // The rectangle is in screen coordinates. Asking for the offset at its centre must lead back
    // to character 0, and mapped into the read-out the point must lie within it.
    QRect first = text->characterRect(0);
    EXPECT_EQ(text->offsetAtPoint(first.center()), 0);
    EXPECT_TRUE(form->St_tlak_l->rect().contains(form->St_tlak_l->mapFromGlobal(first.center())));

    // Nothing more is sent, so the second of silence blanks the texts, and the tools must get the
    // blank as well.
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "- "; }, 5000));
    for (const auto& c : cases) {
        EXPECT_EQ(accessibleText(c.readout), "- ") << c.name;
    }
}

TEST_F(ReadoutsTest, AssistiveToolsHearOfChangesAtMostTwiceASecondAndOfTheLastOne) {
    // Qt's offscreen platform has no accessibility bridge to receive the events; the read-out
    // says each time it sends one, while a tool listens.
    activateAccessibility();
    std::vector<QString> toldForLeft;
    std::vector<std::chrono::steady_clock::time_point> toldAt;
    QObject::connect(form->St_tlak_l, &TReadout::announced, [&](const QString& text) {
        toldForLeft.push_back(text);
        toldAt.push_back(std::chrono::steady_clock::now());
    });
    const auto streamFor = std::chrono::milliseconds(2000);
    const auto start = std::chrono::steady_clock::now();
    int left = 1000;
    while (std::chrono::steady_clock::now() - start < streamFor) {
        instrument->sendRaw(
            sentence("  " + std::to_string(left++), "  1250", " 25.3", "12.6", "  850") + "\r\n");
        QTest::qWait(14);  // about the line's 72 sentences a second
    }
    // The counter was raised after the last sentence, so the last value sent is one less.
    const std::string last = std::to_string(left - 1) + " Pa";
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text().toStdString() == last; }, 5000));
    EXPECT_TRUE(waitFor([&] {
        return !toldForLeft.empty() && toldForLeft.back().toStdString() == last;
    })) << "the last text is told once the interval is up";
    // With 50 or more sentences sent in two seconds, the spacing checked below shows that changes
    // were held back, not that few were made.
    EXPECT_GE(left - 1000, 50) << "many changes were made";
    ASSERT_GE(toldForLeft.size(), 2u);
    // At most one each 500 ms (a coarse timer may end up to 5 % early).
    for (std::size_t i = 1; i < toldAt.size(); ++i) {
        EXPECT_GE(toldAt[i] - toldAt[i - 1], std::chrono::milliseconds(475))
            << toldForLeft[i].toStdString();
    }
}

}  // namespace
