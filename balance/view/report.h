#pragma once
// The job's report: one A4 page of its settings, steps, results, captures and a graph of L - P,
// written as a PDF (fonts embedded) or printed, in the language set (context "BalanceReport").
#include <QString>
#include <optional>

#include "balance/model/job.h"
#include "balance/model/report_content.h"

class QPagedPaintDevice;
class QPrinter;

// The workshop's name from the view's settings, and the local time now.
ReportDetails currentReportDetails();

// Draws the page onto the device, within its page layout's paint rect; false when the device
// cannot be painted on (a PDF file that cannot be written).
bool paintReport(const Job& job, const ReportDetails& details, QPagedPaintDevice& device);

// Writes the page as a PDF file; nothing when it was written, or what went wrong, in words.
std::optional<QString> writeReportPdf(const Job& job, const QString& path,
                                      const ReportDetails& details = currentReportDetails());

// Prints the page on the printer as it was set up (by QPrintDialog).
void printReport(const Job& job, QPrinter& printer,
                 const ReportDetails& details = currentReportDetails());
