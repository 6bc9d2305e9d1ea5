// The window in English: the same fixed layout as in Czech, every caption fitting its control,
// and the handlers' messages, the panels, the balance view and an error box in English after
// real clicks; the files the same in both languages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QXmlStreamReader>
#include <filesystem>
#include <set>

#include <qcustomplot.h>

#include "app/core/log_texts.h"
#include "balance/view/balance_window.h"

#include "app/translation.h"
#include "tests/support/in_language.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"

namespace {

// Runs the main window in each built-in translation and checks three things: that the layout stays
// the Czech one, that every caption fits, and that real clicks bring up English texts. The
// measuring helpers turn each caption into a needed width and the room its control leaves, which
// the fit test compares. The click tests add a simulated instrument, walk through one session in
// order, and gather what the window, its panels and the balance view show, to search it for
// leftover Czech. The last test runs the same recording in Czech and in English and compares the
// files written and the commands sent. The language has to be set before a window is built and
// kept until that window is gone.
class EnglishWindowTest : public ::testing::Test, public WindowFixture {};

// What a caption has for its text and what its control leaves it, in pixels.
struct Fit {
    QString where;
    QString text;
    int needed;
    int room;
};

// Asks the style for the contents rectangle, so the frame and padding the style draws are already
// taken off the width.
int buttonRoom(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// The title starts at the label's left edge, and the same margin is kept free on the right. A
// group 200 wide whose label starts at 8 leaves 200 - 2 * 8 = 184.
int groupTitleRoom(QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return group->width() -
           2 * group->style()
                   ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                   .left();
}

int comboRoom(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The edit field's rectangle can depend on whether the selector is editable, and initFrom
    // copies only the general widget state, so this is set by hand.
    option.editable = combo->isEditable();
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

// A label is sized to its text: it fits when it stays inside its parent and off every other
// control there.
int labelRoom(QLabel* label) {
    // Starts from the parent's right edge and moves left to the nearest control that begins in the
    // label's row at or after the label. With the label at 10, a parent 200 wide and a neighbour
    // at 120, the room is 120 - 10 = 110.
    int right = label->parentWidget()->width();
    for (QWidget* sibling :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        // QRect's bottom is the last pixel row inside the rectangle, so with these strict
        // comparisons controls that only touch, or share a single pixel row, do not count as one
        // row.
        const bool sameRow =
            other.top() < label->geometry().bottom() && other.bottom() > label->geometry().top();
        // Visibility is asked relative to the parent, so a label in a panel that is itself hidden
        // is still measured against its neighbours there.
        if (sibling != label && sibling->isVisibleTo(label->parentWidget()) && sameRow &&
            other.left() >= label->x()) {
            right = std::min(right, other.left());
        }
    }
    return right - label->x();
}

// The search for children is recursive and does not ask for visibility, so captions inside the
// hidden question panels are measured too.
std::vector<Fit> captionFits(TForm1& f) {
    std::vector<Fit> fits;
    for (QPushButton* button : f.findChildren<QPushButton*>()) {
        fits.push_back({button->objectName() + " button", button->text(),
                        button->fontMetrics().horizontalAdvance(button->text()),
                        buttonRoom(button)});
    }
    for (QLabel* label : f.findChildren<QLabel*>()) {
        fits.push_back({"label", label->text(),
                        label->fontMetrics().horizontalAdvance(label->text()), labelRoom(label)});
    }
    for (QGroupBox* group : f.findChildren<QGroupBox*>()) {
        fits.push_back({"group", group->title(),
                        group->fontMetrics().horizontalAdvance(group->title()),
                        groupTitleRoom(group)});
    }
    // Every item is measured, not just the current one, since any of them can be chosen; all share
    // the one edit field's room.
    for (int i = 0; i < f.ComboBox1->count(); ++i) {
        fits.push_back({"layout", f.ComboBox1->itemText(i),
                        f.ComboBox1->fontMetrics().horizontalAdvance(f.ComboBox1->itemText(i)),
                        comboRoom(f.ComboBox1)});
    }
    return fits;
}

// Where every control of the window sits, in the order the window made them; a label by its
// place alone, as it is sized to its text.
std::vector<QRect> layoutOf(TForm1& f) {
    // The first entry is the window itself, with its place on the screen, so two layouts are equal
    // only if both windows open at the same spot.
    std::vector<QRect> layout{f.geometry()};
    for (QWidget* control : f.findChildren<QWidget*>()) {
        // A label gets the same empty size in every language, which leaves only its position to be
        // compared.
        layout.push_back(qobject_cast<QLabel*>(control) ? QRect(control->pos(), QSize())
                                                        : control->geometry());
    }
    return layout;
}

// The languages of the translations built in, English among them.
std::vector<std::string> translationLanguages() {
    std::vector<std::string> languages = programLanguages();
    // Relies on programLanguages() giving the source language first and never an empty list, as
    // erasing from an empty vector is undefined.
    languages.erase(languages.begin());  // the source language
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    return languages;
}

TEST_F(EnglishWindowTest, EachTranslationKeepsTheFixedLayoutOfTheCzechWindow) {
    startWindow();
    const std::vector<QRect> czech = layoutOf(*form);
    const QString czechCaption = form->Tl_spustit_zaznam->text();
    // The Czech window is destroyed before the language changes; its layout and caption were
    // copied out beforehand for the comparisons below.
    form.reset();
    for (const std::string& language : translationLanguages()) {
        SCOPED_TRACE(language);
        InLanguage inLanguage(language);
        startWindow();
        // Without this check a translation that failed to load would pass, because an untranslated
        // window trivially has the Czech layout.
        EXPECT_NE(form->Tl_spustit_zaznam->text(), czechCaption) << "the window is translated";
        EXPECT_EQ(layoutOf(*form), czech);
        // Pins the size in absolute numbers, since the comparison above would still hold if both
        // windows had changed alike.
        EXPECT_EQ(form->size(), QSize(773, 566));
        // Has to come before the end of the loop body, where inLanguage puts the former language
        // back.
        form.reset();
    }
}

TEST_F(EnglishWindowTest, EachTranslatedCaptionFitsItsControlInTheFontsOfThePackage) {
    for (const std::string& language : translationLanguages()) {
        SCOPED_TRACE(language);
        InLanguage inLanguage(language);
        startWindow();
        // The widths measured below mean something only in these metrics; with a fallback font the
        // fit would pass or fail for the wrong reason.
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const QString family = QFontInfo(control->font()).family();
            EXPECT_TRUE(family == "Liberation Sans" || family == "Arial")
                << family.toStdString() << ": run scripts/setup (fonts-liberation)";
        }
        const std::vector<Fit> fits = captionFits(*form);
        // Guards against an empty or short list, over which the loop below would pass without
        // checking much.
        EXPECT_GE(fits.size(), 25u) << "the captions are found";
        for (const Fit& fit : fits) {
            EXPECT_LE(fit.needed, fit.room)
                << fit.where.toStdString() << " \"" << fit.text.toStdString() << "\" is clipped";
        }
        form.reset();
    }
}

// The Czech texts that the English translation gives otherwise, from translations/quovera_en.ts.
std::set<QString> textsTranslatedOtherwise() {
    // Walks the translation file element by element, remembering the latest source text and
    // keeping it when the translation that follows differs. Texts spelled alike in both languages
    // are left out, so finding them in the English window is no error. A child element inside
    // either text makes readElementText raise an error, which the check of hasError reports.
    QFile ts(QUOVERA_ENGLISH_TRANSLATION);
    EXPECT_TRUE(ts.open(QIODevice::ReadOnly)) << QUOVERA_ENGLISH_TRANSLATION;
    QXmlStreamReader xml(&ts);
    std::set<QString> czech;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("translation") &&
                   xml.readElementText() != source) {
            czech.insert(source);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // A floor on the count, so that a nearly empty set cannot make the later search for Czech
    // texts pass.
    EXPECT_GE(czech.size(), 40u);
    return czech;
}

// Every text the window shows or tells assistive tools: captions, list items, names,
// descriptions, tool tips.
QStringList shownTexts(TForm1& f) {
    QStringList texts{f.windowTitle()};
    for (QWidget* control : f.findChildren<QWidget*>()) {
        texts << control->accessibleName() << control->accessibleDescription()
              << control->toolTip();
        if (auto* label = qobject_cast<QLabel*>(control)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            texts << group->title();
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        }
    }
    // Controls without a name, description or tool tip give empty strings, which say nothing about
    // the language.
    texts.removeAll(QString());
    return texts;
}

std::string joined(const QStringList& texts) {
    return texts.join('|').toStdString();
}

// Once the panel shows, from inside the start's wait: keeps its texts and clicks the button.
void answerWhenShown(QWidget* panel, QPushButton* button, QStringList& seen) {
    // The click on the start button does not return while the question is open, so the answer has
    // to be armed before that click. The timer belongs to the panel and dies with it; the list is
    // held by reference and has to outlive the timer.
    auto* poll = new QTimer(panel);
    QObject::connect(poll, &QTimer::timeout, [panel, button, poll, &seen] {
        if (panel->isVisible()) {
            // Stopped before the click, so that a further timeout handled while the click is
            // processed cannot answer twice. The timer is deleted later because this code runs
            // from its own signal.
            poll->stop();
            for (QWidget* control : panel->findChildren<QWidget*>()) {
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    seen << label->text();
                } else if (auto* answer = qobject_cast<QPushButton*>(control)) {
                    seen << answer->text();
                }
            }
            QTest::mouseClick(button, Qt::LeftButton);
            poll->deleteLater();
        }
    });
    poll->start(20);
}

class EnglishClicksTest : public EnglishWindowTest {
protected:
    void startWithInstrument() {
        sim::Options options;
        options.rate = 20;     // the port search looks for sentences
        options.window = 250;  // more than the 330 recommended for a recording: a question
        instrument = std::make_unique<sim::InstrumentSim>(options);
        instrument->linkAs(config.path(), "COM2");
        // COM1 leads to a path with nothing behind it, so the port search has to pass over one
        // port before it finds the instrument on COM2.
        config.linkPort("COM1", workDir / "absent");
        startWindow();
    }

    QString lastLog() const { return logLines().isEmpty() ? QString() : logLines().last(); }

    // Checks the caption first, then clicks. A failed ASSERT leaves only this helper: the button
    // stays unclicked and the test goes on.
    void click(QPushButton* button, const char* caption) {
        ASSERT_EQ(button->text(), caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
};

// One session whose steps build on each other: plotting finds no file because nothing is recorded
// yet, and the overwrite question appears only because the first recording left its file behind.
TEST_F(EnglishClicksTest, TheWindowItsPanelsTheBalanceViewAndTheErrorBoxSpeakEnglish) {
    InLanguage english("en");
    startWithInstrument();
    EXPECT_EQ(logLines(),
              QStringList({"error: settings file not found, or unusable", "       port set to COM2",
                           "       path to GNUplot set to /usr/bin/gnuplot"}));
    click(form->Tl_kalibrace_nuly, "Zero calibration");
    EXPECT_EQ(lastLog(), "zero calibration succeeded");
    form->Ed_pn->setText("x");
    click(form->Tl_nastavit, "Set");
    EXPECT_EQ(lastLog(), "error - invalid averaging window");
    click(form->Tl_cist, "Read");
    // Reading replaces the invalid "x" with the instrument's value. The simulator's window of 250
    // shows as 2500, which is above the recommended 330 and so brings up the question at the start
    // of a recording.
    EXPECT_EQ(form->Ed_pn->text(), "2500");
    click(form->Tl_zobrazit, "Plot");
    EXPECT_EQ(lastLog(), "file not found");
    click(form->Tl_hledat_port, "Find port");
    EXPECT_EQ(
        logLines().mid(logLines().size() - 4),
        QStringList({"searching ....", "COM1 ...", "COM2 ...", "instrument found on port COM2"}));

    QStringList windowPanel;
    // The answer is NO to changing the window, and the recording starts all the same.
    answerWhenShown(form->Panel2, form->Tl_ne1, windowPanel);
    click(form->Tl_spustit_zaznam, "Start recording");
    EXPECT_EQ(joined(windowPanel),
              "Avg. window is too long|YES|NO|recommended value for recording is 330 |Change it?");
    EXPECT_EQ(lastLog(), "recording ...");
    click(form->Tl_zastavit_zaznam, "Stop recording");
    EXPECT_EQ(lastLog(), "recording stopped");
    QStringList overwritePanel;
    // Both answers are armed beforehand because the two questions come one after the other within
    // a single click. The window panel's texts are appended to the list a second time, which is
    // why its exact contents were checked earlier.
    answerWhenShown(form->Panel2, form->Tl_ne1, windowPanel);
    answerWhenShown(form->Panel1, form->Tl_ne, overwritePanel);
    click(form->Tl_spustit_zaznam, "Start recording");
    EXPECT_EQ(joined(overwritePanel), "YES|NO|File exists. Overwrite?");
    EXPECT_FALSE(form->Tl_zastavit_zaznam->isEnabled()) << "no overwrite, no recording";

    form->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == form.get(); }));
    QTest::keyClick(form.get(), Qt::Key_F2);
    BalanceWindow* view = openedBalanceWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Quovera - balance");
    click(view->controls->pauseButton, "Pause");
    EXPECT_EQ(view->controls->pauseButton->text(), "Resume");
    // The mark is waited for, while the button's caption is expected to change at once. The view
    // stays paused while its texts are gathered, so the paused wording is searched too.
    EXPECT_TRUE(waitFor([view] { return view->toleranceMark->text() == "PAUSED"; }));
    // Axis labels and graph names are not widgets, so the search through the children below does
    // not reach them and they are added by hand.
    QStringList viewTexts{view->windowTitle(), view->controls->keysLine->text(),
                          view->graph->yAxis->label(), view->graph->yAxis2->label()};
    for (QWidget* control : view->findChildren<QWidget*>()) {
        viewTexts << control->accessibleName() << control->accessibleDescription()
                  << control->toolTip();
        if (auto* label = qobject_cast<QLabel*>(control)) {
            viewTexts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            viewTexts << button->text();
        }
    }
    for (int i = 0; i < view->graph->graphCount(); ++i) {
        viewTexts << view->graph->graph(i)->name();
    }
    EXPECT_TRUE(viewTexts.contains(
        "R reset  Space pause  F11 full screen  Z sound  Enter capture  PgDn/PgUp step"));
    EXPECT_TRUE(viewTexts.contains("L - R")) << joined(viewTexts);
    click(view->controls->pauseButton, "Resume");
    view->close();

    // Two nets for leftover Czech: the set finds known source texts even when they have no
    // accents, and the letters find accented texts that are not in the translation file at all.
    const std::set<QString> czech = textsTranslatedOtherwise();
    const QRegularExpression czechLetters(QString::fromUtf8("[áčďéěíňóřšťúůýž]"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& text : shownTexts(*form) + windowPanel + overwritePanel + viewTexts) {
        EXPECT_EQ(czech.count(text), 0u) << "still Czech: " << text.toStdString();
        EXPECT_FALSE(text.contains(czechLetters)) << "not translated: " << text.toStdString();
    }
    for (const QString& line : logLines()) {
        std::optional<LogText> text = logTextOf(line.toStdString());
        // A line counts as Czech only if logTextOf knows its text and translating that text's
        // pattern changes it. Lines it does not know, and patterns the same in both languages,
        // pass.
        EXPECT_TRUE(!text || translated("Log", text->pattern).toStdString() == text->pattern)
            << "still Czech: " << line.toStdString();
    }

    // A directory under the settings file's name makes writing it fail: on Linux, opening a
    // directory for writing gives EISDIR, which is error 21.
    std::filesystem::create_directory(workDir / "QVconfig.txt");
    QString boxTitle;
    QString boxText;
    QStringList boxButtons;
    // Armed before close(), which does not return while the box is open; the timer fires inside
    // the box's own event loop. If no box appears, the strings stay empty and the checks below
    // fail.
    QTimer::singleShot(100, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTitle = box->windowTitle();
            boxText = box->text();
            for (QAbstractButton* button : box->buttons()) {
                // Removes the mark of a keyboard mnemonic, which a button's text may carry.
                boxButtons << button->text().remove('&');
            }
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        }
    });
    EXPECT_FALSE(form->close()) << "the settings cannot be written";
    EXPECT_EQ(boxTitle, "Quovera ver. 1.0");
    EXPECT_TRUE(boxText.startsWith("I/O error 21: ")) << boxText.toStdString();
    EXPECT_EQ(joined(boxButtons), "OK");
    // Frees the name again, so that a later close can write the settings and raises no box that
    // nobody would answer.
    std::filesystem::remove(workDir / "QVconfig.txt");
}

// What a session leaves behind: the files it wrote and the commands it sent the instrument.
struct Session {
    std::string settings;
    std::vector<std::string> recordLines;  // the readings without their elapsed milliseconds
    std::string script;
    std::string sent;
};

// A recording with a note, stopped after a few readings, plotted with time on the x axis in four
// windows, and the window closed, in the language given.
Session recordPlotAndClose(const std::string& language) {
    // The locals are destroyed in reverse order: the window goes before the instrument, the
    // working directory is left before the temporary one is removed, and the language is restored
    // last.
    InLanguage inLanguage(language);
    TempDir work;
    ScopedWorkingDirectory inWork(work.path());
    ScopedConfigHome config;
    sim::Options options;
    options.rate = 0;  // the readings come when the recording runs, between no exchanges
    sim::InstrumentSim instrument(options);
    instrument.linkAs(config.path(), "COM2");
    // Written before the window is made, which reads it at the start: the port, then the plotting
    // program. /bin/true stands in for the latter, so plotting writes its script but opens no
    // plots.
    writeFileBytes(work / "QVconfig.txt", "COM2\r\n/bin/true\r\n");
    auto form = std::make_unique<TForm1>();
    form->show();
    form->Ed_pozn->setText(QString::fromUtf8("zkouška / test"));
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    EXPECT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
    for (int i = 0; i < 4; ++i) {
        instrument.sendRaw(sim::formatSentence({101325, 101000, 25.5, 12.6, 850}) + "\r\n");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const std::string record = readFileBytes(work / "QVzaznam.txt");
        // Two heading lines and four readings make six line ends. Stopping earlier could leave the
        // two sessions with different numbers of lines.
        return std::count(record.begin(), record.end(), '\n') == 6;
    }));
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // Chosen by index, since the item's text differs between the languages.
    form->ComboBox1->setCurrentIndex(2);
    QTest::mouseClick(form->Tl_zobrazit, Qt::LeftButton);
    EXPECT_TRUE(form->close());
    Session session;
    // Read only after the window has closed, because closing writes the settings.
    session.settings = readFileBytes(work / "QVconfig.txt");
    std::string record = readFileBytes(work / "QVzaznam.txt");
    // Cuts the record at each CR LF; anything after the last one is dropped.
    for (std::size_t start = 0, end; (end = record.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        std::string line = record.substr(start, end - start);
        // The first two lines are kept whole. From a reading, everything before the first tab
        // goes, as the elapsed time differs from run to run: "120\t101325" becomes "\t101325". A
        // reading without a tab would make substr throw.
        session.recordLines.push_back(
            session.recordLines.size() < 2 ? line : line.substr(line.find('\t')));
    }
    session.script = readFileBytes(work / "GNUcommands");
    session.sent = instrument.received();
    return session;
}

TEST(EnglishFiles, TheFilesAndTheCommandsAreTheSameInBothLanguagesButThePlotsTexts) {
    const Session czech = recordPlotAndClose("cs");
    const Session english = recordPlotAndClose("en");
    EXPECT_EQ(english.settings, "COM2\r\n/bin/true\r\n");
    EXPECT_EQ(english.settings, czech.settings);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(czech.recordLines.size(), 6u);
    EXPECT_EQ(czech.recordLines[0], "#zkou\x9Aka / test") << "the note in Windows-1250";
    EXPECT_EQ(english.recordLines, czech.recordLines);
    EXPECT_EQ(english.sent, czech.sent);
    EXPECT_EQ(english.sent, "$P?$P?") << "the start's read, and no set";
    for (const char* text :
         {"set title \"Voltage\"", "set xlabel \"time [ms]\"", "set ylabel \"pressure [Pa]\"",
          "title \"pressure L\"", "set terminal qt 3 title \"voltage QVzaznam.txt\""}) {
        EXPECT_NE(english.script.find(text), std::string::npos) << text;
    }
    // Each Czech text has to be in the Czech script and absent from the English one. The first
    // check shows that the spelling searched for is right, without which the second would prove
    // nothing. The plot title has its accents in UTF-8, while the axis and window titles are
    // written without accents.
    for (const char* text :
         {"set title \"Nap\xC4\x9Bt\xC3\xAD\"", "set xlabel \"cas [ms]\"", "title \"tlak L\"",
          "set terminal qt 3 title \"napeti QVzaznam.txt\""}) {
        EXPECT_NE(czech.script.find(text), std::string::npos) << text;
        EXPECT_EQ(english.script.find(text), std::string::npos) << text;
    }
}

}  // namespace
