/*
 * Lays out a job's report on one page and paints it on a PDF or a printer. writeReportPdf and
 * printReport both go through paintReport, which takes the finished texts from reportContent and
 * only places them. PageWriter holds the one shared state, a cursor that each line, table or strip
 * moves down, so the order of the calls is the order on the page. The graph takes the height left
 * over, within limits, and is drawn by a temporary QCustomPlot through the same painter.
 */
#include "balance/view/report.h"

#include <qcustomplot.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "balance/view/balance_settings.h"

namespace {

// The page is laid out in units of 1/96 inch, whatever the device's resolution; the fonts are
// sized in these units too, so that they scale with the drawing.
constexpr double UnitsPerInch = 96;
constexpr int TextPixels = 10;
constexpr int RowHeight = 16;
constexpr double LeastGraphHeight = 180;
constexpr double MostGraphHeight = 460;
const QColor FlagColour(190, 20, 20);
const QColor RuleColour(150, 150, 150);
const QColor HeaderShade(230, 230, 230);
const QColor BandColour(200, 235, 200);

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// The size is in pixels, not points: the painter's scale turns it into the device's size, while a
// point size would follow the device's resolution and then be scaled a second time.
QFont pageFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The default texts are themselves the keys for the translation, so a text without a translation
// stays as it is.
ReportWords translatedReportWords() {
    ReportWords words;
    for (std::string* word : eachText(words)) {
        *word = QCoreApplication::translate("BalanceReport", word->c_str()).toStdString();
    }
    return words;
}

// Draws the page from the top down.
class PageWriter {
public:
    PageWriter(QCPPainter& painter, double width, double height)
        : painter_(painter), width_(width), height_(height) {}

    void line(const std::string& text, int pixels, bool bold = false) {
        // The font is set before the height is asked for, since fontMetrics() measures the
        // painter's current font.
        painter_.setFont(pageFont(pixels, bold));
        painter_.setPen(Qt::black);
        const double height = painter_.fontMetrics().height() + 2;
        drawFitted(QRectF(0, y_, width_, height), qText(text));
        y_ += height;
    }

    // The fields, two to a line: their names quiet, their texts bold.
    void fields(const std::vector<ReportField>& fields) {
        const double half = width_ / 2;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const double x = (i % 2) * half;
            painter_.setPen(Qt::black);
            painter_.setFont(pageFont(TextPixels));
            drawFitted(QRectF(x, y_, 70, RowHeight), qText(fields[i].name));
            painter_.setFont(pageFont(TextPixels + 1, true));
            drawFitted(QRectF(x + 70, y_, half - 75, RowHeight), qText(fields[i].text));
            // The cursor moves only after the right-hand field or the last one, so an odd count
            // still closes its row: five fields move it after the 2nd, 4th and 5th, 3 * 18 = 54
            // units.
            if (i % 2 == 1 || i + 1 == fields.size()) {
                y_ += RowHeight + 2;
            }
        }
    }

    // A table with its title, the columns' widths as shares of the page's width.
    void table(const ReportTable& table, const std::vector<double>& shares) {
        space(6);
        line(table.title, TextPixels + 2, true);
        // The shares need not add up to 100, as each is divided by their sum: of 5, 22, 12, 20,
        // 12, 20 (91 in all) the second column gets 22/91 of the width.
        const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
        // The shade is filled before the header's texts, which would otherwise be covered by it.
        painter_.fillRect(QRectF(0, y_, width_, RowHeight), HeaderShade);
        row(table.header, shares, total, true);
        for (const ReportRow& cells : table.rows) {
            row(cells, shares, total, false);
        }
    }

    void space(double height) { y_ += height; }
    double left() const { return height_ - y_; }
    // Reserves a strip at the full width and moves the cursor past it; the caller draws in it.
    QRectF take(double height) {
        QRectF taken(0, y_, width_, height);
        y_ += height;
        return taken;
    }

private:
    // A free text (a vehicle's name) may be longer than its box: it is shortened, never cut.
    void drawFitted(const QRectF& box, const QString& text) {
        // Measured with the painter's current font, so the caller sets the font first. The width
        // is rounded down, so the shortened text does not come out wider than the box.
        const QString fitted =
            painter_.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(box.width()));
        painter_.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fitted);
    }

    void row(const ReportRow& cells, const std::vector<double>& shares, double total, bool header) {
        double x = 0;
        // Stops at the shorter of the two lists: a cell without a share is not drawn.
        for (std::size_t i = 0; i < cells.size() && i < shares.size(); ++i) {
            const double width = width_ * shares[i] / total;
            const bool flagged = cells[i].flagged;
            painter_.setFont(pageFont(TextPixels, header || flagged));
            painter_.setPen(flagged ? FlagColour : Qt::black);
            drawFitted(QRectF(x + 3, y_, width - 4, RowHeight), qText(cells[i].text));
            x += width;
        }
        y_ += RowHeight;
        painter_.setPen(QPen(RuleColour, 0.5));
        painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
    }

    QCPPainter& painter_;
    double width_;
    double height_;
    // The top of the free space, in page units; what is above it is taken.
    double y_ = 0;
};

void styleAxis(QCPAxis* axis, const std::string& label) {
    axis->setLabel(qText(label));
    axis->setLabelFont(pageFont(TextPixels));
    axis->setTickLabelFont(pageFont(TextPixels - 1));
}

// The difference's range, room for the band and each point.
QCPRange differenceRange(const ReportGraph& graph) {
    // Starting from the tolerance keeps the whole band in sight even when the points all lie close
    // to zero. The range is symmetric, so zero is in the middle: a tolerance of 500 and a largest
    // difference of -800 give -1000 to 1000. The floor of 1e-6 keeps the range from being empty
    // when everything is zero.
    double most = graph.tolerance;
    for (const ReportPoint& point : graph.points) {
        most = std::max(most, std::abs(point.difference));
    }
    most = std::max(most * 1.25, 1e-6);
    return QCPRange(-most, most);
}

void addBand(QCustomPlot& plot, const ReportGraph& graph, double lastX) {
    // The plot owns the items made with it and deletes them, here and in addStepMarks.
    auto* band = new QCPItemRect(&plot);
    band->topLeft->setCoords(0, graph.tolerance);
    band->bottomRight->setCoords(lastX, -graph.tolerance);
    band->setPen(Qt::NoPen);
    band->setBrush(BandColour);
    // The lowest layer, so that the grid and the points are drawn over the band.
    band->setLayer("background");
    auto* zero = new QCPItemStraightLine(&plot);
    zero->point1->setCoords(0, 0);
    zero->point2->setCoords(1, 0);
    zero->setPen(QPen(RuleColour, 0.75));
}

// The captures as points joined by a line; those out of the tolerance red.
void addPoints(QCustomPlot& plot, const ReportGraph& graph) {
    QCPGraph* all = plot.addGraph();
    // The points out of tolerance are in both graphs: the line still runs through them, and the
    // larger red disc of the later graph covers the blue one.
    QCPGraph* out = plot.addGraph();
    for (const ReportPoint& point : graph.points) {
        all->addData(point.number, point.difference);
        if (!point.withinTolerance) {
            out->addData(point.number, point.difference);
        }
    }
    all->setPen(QPen(QColor(30, 70, 160), 1.2));
    all->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(30, 70, 160), 5));
    out->setLineStyle(QCPGraph::lsNone);
    out->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, FlagColour, 7));
}

// A dashed line before each step's first capture, the step's name at the top.
void addStepMarks(QCustomPlot& plot, const ReportGraph& graph, double top) {
    for (const ReportStepMark& step : graph.steps) {
        // Halfway between two captures: a step whose first capture is number 4 gets its line at
        // 3.5.
        const double x = step.firstNumber - 0.5;
        auto* mark = new QCPItemStraightLine(&plot);
        mark->point1->setCoords(x, 0);
        mark->point2->setCoords(x, 1);
        mark->setPen(QPen(RuleColour, 0.75, Qt::DashLine));
        auto* name = new QCPItemText(&plot);
        // The point is the text's upper left corner, so the name hangs below the graph's top edge,
        // to the right of its line.
        name->position->setCoords(x, top);
        name->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        name->setFont(pageFont(TextPixels - 1, true));
        name->setText(qText(step.label));
        name->setPadding(QMargins(3, 2, 0, 0));
    }
}

void drawGraph(QCPPainter& painter, const ReportGraph& graph, const QRectF& area) {
    QCustomPlot plot;
    plot.setBackground(Qt::white);
    // Half a unit is left free at both ends, so that the first and last points do not sit on the
    // frame: three captures give 0.5 to 3.5.
    const double lastX = static_cast<double>(graph.points.size()) + 0.5;
    plot.xAxis->setRange(0.5, lastX);
    const QCPRange range = differenceRange(graph);
    plot.yAxis->setRange(range);
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    ticker->setTickStep(1);
    // With many captures the step may grow to 2, 3 and so on, but the ticks stay on whole capture
    // numbers.
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    plot.xAxis->setTicker(ticker);
    plot.xAxis->setSubTicks(false);
    styleAxis(plot.xAxis, graph.captureAxis);
    styleAxis(plot.yAxis, graph.differenceAxis);
    plot.xAxis->grid()->setVisible(false);
    addBand(plot, graph, lastX);
    addPoints(plot, graph);
    addStepMarks(plot, graph, range.upper);
    painter.save();
    // toPainter draws from the painter's origin, so the origin is moved to the strip's corner and
    // then restored for the line below the graph.
    painter.translate(area.topLeft());
    plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
    painter.restore();
}

}  // namespace

ReportDetails currentReportDetails() {
    return {loadWorkshopName().toStdString(),
            QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString()};
}

bool paintReport(const Job& job, const ReportDetails& details, QPagedPaintDevice& device) {
    const ReportContent content = reportContent(job, details, translatedReportWords());
    // The printable area in page units, whatever the resolution: A4 with margins of 15 mm is 180 x
    // 267 mm, about 680 x 1009 units.
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Inch).size() * UnitsPerInch;
    QCPPainter painter(&device);
    // The painter begins on the device in its constructor; a file that cannot be opened shows
    // here, before anything is drawn.
    if (!painter.isActive()) {
        return false;
    }
    painter.setMode(QCPPainter::pmVectorized);
    // Pens of zero width get a real width, so that they scale with the page instead of staying one
    // device pixel thin.
    painter.setMode(QCPPainter::pmNonCosmetic);
    // At 1200 dots per inch one unit is 12.5 device pixels.
    const double scale = device.logicalDpiX() / UnitsPerInch;
    painter.scale(scale, scale);

    PageWriter writer(painter, page.width(), page.height());
    if (!content.workshop.empty()) {
        writer.line(content.workshop, TextPixels + 4, true);
    }
    writer.line(content.title, TextPixels + 10, true);
    writer.space(4);
    writer.fields(content.fields);
    writer.line(content.settings, TextPixels);
    writer.line(content.conditions, TextPixels);
    writer.table(content.steps, {5, 22, 12, 20, 12, 20});
    writer.table(content.results, {20, 30, 40});
    // A job without captures has this text instead of the table and the graph, so drawGraph is not
    // called without points.
    if (!content.noCaptures.empty()) {
        writer.space(12);
        writer.line(content.noCaptures, TextPixels + 4, true);
    } else {
        writer.table(content.captures, {5, 6, 16, 9.5, 9.5, 9.5, 10.5, 9.5, 24.5});
        writer.space(2);
        writer.line(content.summary, TextPixels - 1);
        writer.space(6);
        writer.line(content.graph.title, TextPixels + 2, true);
        const double footer = RowHeight + 4;
        // The footer's 20 units are kept back first: with 400 left the graph is 380 high, with 600
        // left it stops at 460.
        const double height = std::clamp(writer.left() - footer, LeastGraphHeight, MostGraphHeight);
        drawGraph(painter, content.graph, writer.take(height));
    }
    // Pushes the last line to the foot of the page; the cursor is never moved back up over what is
    // drawn.
    writer.space(std::max(0.0, writer.left() - RowHeight));
    writer.line(content.made, TextPixels - 2);
    return true;
}

std::optional<QString> writeReportPdf(const Job& job, const QString& path,
                                      const ReportDetails& details) {
    QPdfWriter pdf(path);
    // The layout is set before paintReport, which reads the page's size from it and starts the
    // painter.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    pdf.setTitle(QCoreApplication::translate("BalanceReport", ReportWords().title.c_str()));
    pdf.setCreator(QStringLiteral("Quovera"));
    if (!paintReport(job, details, pdf)) {
        return QCoreApplication::translate("BalanceReport", "Protokol nelze zapsat do souboru %1.")
            .arg(path);
    }
    return std::nullopt;
}

void printReport(const Job& job, QPrinter& printer, const ReportDetails& details) {
    paintReport(job, details, printer);
}
