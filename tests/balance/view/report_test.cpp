// The job's report as a PDF, read back by poppler's own tools (on the Linux side also in the
// Windows build): its text (values, words and
// diacritics) by pdftotext, its fonts by pdffonts, and the page drawn by pdftoppm.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/translation.h"
#include "balance/view/balance_settings.h"
#include "balance/view/report.h"
#include "tests/balance/model/report_jobs.h"
#include "tests/support/linux_tool.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// What a tool of poppler prints for its arguments; the test fails when it does not run.
QString toolOutput(const std::string& tool, const std::vector<ToolArgument>& arguments) {
    return QString::fromStdString(linuxToolOutput(tool, arguments));
}

// Runs of spaces as one, so that a row of a table reads as one line.
QString oneSpaced(QString text) {
    // The pattern leaves line breaks alone, so "a   b" becomes "a b" while the next row stays on
    // its own line. A text looked for on the page must therefore lie within one printed line.
    return text.replace(QRegularExpression("[ \\t]+"), " ");
}

// With -layout, pdftotext keeps the cells of a table row side by side on one line, which the
// expected rows rely on. The closing "-" sends the text to standard output, the stream toolOutput
// hands back, instead of to a file.
QString pageText(const std::filesystem::path& pdf) {
    return oneSpaced(toolOutput("pdftotext", {"-layout", pdf, "-"}));
}

// One job with the workshop and language it is printed with. The name only labels a failure; the
// language has to be set before the report is written.
struct ReportCase {
    const char* name;
    Job job;
    std::string workshop;
    const char* language;
    // Each is looked for as a substring, so a text may stop in the middle of a row, and their
    // order in the list is not checked.
    std::vector<const char*> texts;  // each on the page, as read, runs of spaces as one
};

std::vector<ReportCase> reportCases() {
    // The figures agree with each other, so a changed job needs its texts worked out again. With
    // two cylinders, 52.00 - 51.18 = 0.82 kPa is beyond 0.50 and out, and 51.70 - 51.58 = 0.12 is
    // within. In pairs, a cylinder's value is the sum of the steps leading to it: 0.12, then 0.12
    // + 0.18 = 0.30, then 0.30 - 0.20 = 0.10. Against the reference, each step stands alone. A
    // step never captured shows dashes and leaves its cylinder without a value.
    return {
        {"two cylinders",
         twoCylinders(),
         "Autoservis Kočí, Třebíč",
         "cs",
         {"Autoservis Kočí, Třebíč", "Protokol o vyvážení motoru", "datum 2027-01-04",
          "vozidlo Škoda Felicia 1.3 MPI, 2AB 1234", "zákazník Jiří Dvořák", "mechanik Petr Říha",
          "tolerance ±0.50 kPa jednotka kPa tlumení 0.5 s válců 2", "podmínky: žádné",
          "1 L = válec 1 P = válec 2 0.82 kPa mimo toleranci ±0.50 kPa 0.12 kPa v toleranci "
          "±0.50 kPa",
          "válec 1 referenční", "válec 2 0.12 kPa v toleranci ±0.50 kPa",
          "1-2 před 2027-01-04 10:15:30 52.00 kPa 51.18 kPa 0.82 kPa 1000 rpm 85 °C",
          "1-2 po 2027-01-04 10:16:40 51.70 kPa 51.58 kPa 0.12 kPa 1010 rpm 86 °C",
          "odečtů celkem 3, z nich mimo podmínky 0, neustálených 0",
          "Rozdíl L - P v odečtech zakázky", "vytvořeno 2027-01-07 09:30:00 programem Quovera"}},
        {"four cylinders in pairs",
         fourInPairs(),
         "Autoservis Kočí, Třebíč",
         "cs",
         {"válců 4, po dvojicích", "podmínky: volnoběh 950-1050 rpm, teplota nejméně 80 °C",
          "2 L = válec 3 P = válec 4 -0.90 kPa mimo toleranci ±0.50 kPa -0.20 kPa v toleranci",
          "3 L = válec 2 P = válec 3 0.58 kPa mimo toleranci ±0.50 kPa 0.18 kPa v toleranci",
          "válec 2 0.12 kPa v toleranci", "válec 3 0.30 kPa v toleranci",
          "válec 4 0.10 kPa v toleranci",
          "3-4 před 2027-01-04 10:18:02 50.20 kPa 51.10 kPa -0.90 kPa 1180 rpm 87 °C otáčky "
          "nad volnoběhem",
          "2-3 před 2027-01-04 10:21:40 51.58 kPa 51.00 kPa 0.58 kPa 1020 rpm 88 °C neustáleno",
          "odečtů celkem 7, z nich mimo podmínky 1, neustálených 1"}},
        {"four cylinders against the reference, in mmHg",
         fourAgainstReference(),
         "",
         "cs",
         {"vozidlo Yamaha XJ 900", "zákazník Zdeňka Šťastná", "mechanik neuvedeno",
          "tolerance ±3.0 mmHg jednotka mmHg", "válců 4, proti referenčnímu válci 1",
          "podmínky: teplota nejméně 70 °C", "2 L = válec 1 P = válec 3 -4.5 mmHg mimo toleranci",
          "3 L = válec 1 P = válec 4 0.8 mmHg v toleranci ±3.0 mmHg 0.8 mmHg v toleranci",
          "válec 2 -0.8 mmHg v toleranci", "válec 3 -1.5 mmHg v toleranci",
          "1-2 před 2027-01-05 08:00:00 300.0 mmHg 300.8 mmHg -0.8 mmHg 1100 rpm 60 °C motor "
          "studený",
          "L - P [mmHg]"}},
        {"three cylinders with a step never captured and nothing of the job given",
         threeWithGaps(),
         "",
         "cs",
         {"vozidlo neuvedeno", "zákazník neuvedeno", "mechanik neuvedeno", "jednotka Pa",
          "1 L = válec 1 P = válec 2 300 Pa v toleranci ±500 Pa 300 Pa v toleranci",
          "2 L = válec 2 P = válec 3 - - - -", "válec 2 300 Pa v toleranci",
          "válec 3 - chybí odečet"}},
        {"no capture",
         noCapture(),
         "Autoservis Kočí, Třebíč",
         "cs",
         {"Autoservis Kočí, Třebíč", "datum 2027-01-07", "zákazník Jiří Dvořák",
          "1 L = válec 1 P = válec 2 - - - -", "válec 2 - chybí odečet",
          "Zakázka nemá žádný odečet: není co vyhodnotit."}},
        {"four cylinders in English",
         fourInPairs(),
         "Kočí Garage",
         "en",
         {"Kočí Garage", "Engine balancing report", "vehicle Škoda Felicia 1.3 MPI",
          "customer Jiří Dvořák",
          "tolerance ±0.50 kPa unit kPa damping 0.5 s 4 cylinders, in pairs",
          "1 L = cylinder 1 R = cylinder 2 0.82 kPa out of tolerance ±0.50 kPa 0.12 kPa within",
          "cylinder 4 0.10 kPa within tolerance",
          "3-4 before 2027-01-04 10:18:02 50.20 kPa 51.10 kPa -0.90 kPa 1180 rpm 87 °C engine "
          "speed above idle",
          "L - R [kPa]"}},
    };
}

// The page as pdftoppm draws it, at 40 pixels an inch.
QImage renderedPage(const TempDir& dir, const std::filesystem::path& pdf) {
    // The picture is the file written, so the printed output is dropped. -singlefile keeps a page
    // number out of the name, and the tool adds the ending itself: "page" becomes "page.png".
    toolOutput("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, dir / "page"});
    // If no picture was written, the image is null; its ink box is then empty, which
    // expectFilledWithinMargins reports.
    return QImage(qPath(dir / "page.png"));
}

// The box of the page's ink: the pixels darker than the shades of the headings and the band.
QRect inkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // qGray runs from 0 for black to 255 for white, so 199 counts as ink and 200 does not.
            if (qGray(page.pixel(x, y)) < 200) {
                // United with an empty rectangle, a pixel's box is taken as it is, so the first
                // dark pixel starts the bounds and later ones widen them. A blank page leaves them
                // empty.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The page is used from its head to its foot (the line of when it was made) and across its
// width (the tables), within the margins: drawn at the page's scale.
void expectFilledWithinMargins(const QImage& page) {
    const QRect ink = inkBounds(page);
    // This ends only the helper, not the test that called it; the measures below would mean
    // nothing without ink.
    ASSERT_FALSE(ink.isEmpty());
    // An A4 page at 40 pixels an inch is about 331 by 468 pixels, so the ink must be wider than
    // 264 and, below, higher than 374.
    EXPECT_GT(ink.width(), page.width() * 0.8) << ink.width() << " of " << page.width();
    EXPECT_GT(ink.height(), page.height() * 0.8) << ink.height() << " of " << page.height();
    EXPECT_GT(ink.left(), 0);
    EXPECT_GT(ink.top(), 0);
    // QRect::right() is the last column covered, not the one after it: on a page 331 wide it must
    // be under 330, which leaves at least one clear column at the edge.
    EXPECT_LT(ink.right(), page.width() - 1);
    EXPECT_LT(ink.bottom(), page.height() - 1);
}

// The fonts pdffonts lists: each line after its two lines of heading, "yes" or "no" under "emb".
std::vector<QString> fontLines(const std::filesystem::path& pdf) {
    QStringList lines = toolOutput("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    // The smaller of 2 and the line count keeps the start from passing the end when the tool
    // printed less than its heading; the list is then empty and the caller's check for fonts
    // fails.
    return std::vector<QString>(lines.begin() + std::min<qsizetype>(2, lines.size()), lines.end());
}

TEST(Report, APageOfA4ThatSaysWhatTheJobHoldsInEmbeddedFonts) {
    for (const ReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        TempDir dir;
        const std::filesystem::path pdf = dir / "protokol.pdf";
        ASSERT_EQ(writeReportPdf(c.job, qPath(pdf), {c.workshop, "2027-01-07 09:30:00"}),
                  std::nullopt);

        const QString text = pageText(pdf);
        for (const char* expected : c.texts) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                << "missing: " << expected << "\nin:\n"
                << text.toStdString();
        }
        // The line break after the 1 keeps 10 or 12 pages from passing as one.
        EXPECT_TRUE(toolOutput("pdfinfo", {pdf}).contains(QRegularExpression("Pages: +1\\n")));

        const std::vector<QString> fonts = fontLines(pdf);
        EXPECT_FALSE(fonts.empty());
        for (const QString& font : fonts) {
            // Matched from the end of the line, since font names and types may hold spaces: emb,
            // sub, uni, then the two numbers of the object. "yes yes no 12 0" passes, "no yes yes
            // 12 0" does not.
            EXPECT_TRUE(font.contains(QRegularExpression(" yes +(yes|no) +(yes|no) +\\d+ +\\d+$")))
                << "not embedded: " << font.toStdString();
        }

        const QImage page = renderedPage(dir, pdf);
        ASSERT_FALSE(page.isNull());
        // 210 / 297 is 0.707; the slack takes up the rounding to whole pixels, as 331 / 468 gives
        // 0.7073.
        EXPECT_NEAR(double(page.width()) / page.height(), 210.0 / 297, 0.01);
        expectFilledWithinMargins(page);
    }
    // The last case leaves English set, and the tests below expect Czech words without choosing a
    // language.
    setLanguage("cs");
}

// The print goes through a printer's own resolution and margins: the page says the same at any.
TEST(Report, PrintedTheSamePageAtTheResolutionOfAnyPrinter) {
    for (QPrinter::PrinterMode mode : {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const std::filesystem::path pdf = dir / "tisk.pdf";
        QPrinter printer(mode);
        // The pages go to a PDF file, so the test needs no real printer, and the same tools can
        // read the result.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(qPath(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printReport(fourInPairs(), printer, {"Autoservis Kočí", "2027-01-07 09:30:00"});
        const QString text = pageText(pdf);
        for (const char* expected :
             {"Autoservis Kočí", "2 L = válec 3 P = válec 4 -0.90 kPa mimo toleranci ±0.50 kPa",
              "válec 4 0.10 kPa v toleranci", "vytvořeno 2027-01-07 09:30:00"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                << "missing: " << expected << "\nin:\n"
                << text.toStdString();
        }
        expectFilledWithinMargins(renderedPage(dir, pdf));
    }
}

TEST(Report, TheWorkshopIsTheViewsSettingAndTheTimeIsNow) {
    // Made before the first read, because the empty name expected next holds only where no
    // workshop has been saved.
    ScopedConfigHome config;
    EXPECT_EQ(currentReportDetails().workshop, "");
    saveWorkshopName(QString::fromUtf8("Autoservis Kočí"));
    const ReportDetails details = currentReportDetails();
    EXPECT_EQ(details.workshop, "Autoservis Kočí");
    // The time comes from the clock, so only its form can be checked, from the first digit to the
    // last.
    EXPECT_TRUE(QString::fromStdString(details.madeAt)
                    .contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")))
        << details.madeAt;
}

TEST(Report, AFileThatCannotBeWrittenIsSaidSo) {
    TempDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = qPath(dir / "missing" / "protokol.pdf");
    const std::optional<QString> problem = writeReportPdf(twoCylinders(), path);
    ASSERT_TRUE(problem.has_value());
    // The message must name the path just as it was passed in, and in Czech.
    EXPECT_EQ(*problem, QString::fromUtf8("Protokol nelze zapsat do souboru %1.").arg(path));
}

}  // namespace
