/*
 * Turns a job file into a PDF report for a run without a window. The job must be read before
 * writing is tried, and a failure of either step ends as a message on stderr and the result 1.
 */
#include "app/report_command.h"

#include <QCoreApplication>
#include <cstdio>

#include "balance/view/job_file_problem.h"
#include "balance/view/report.h"

namespace {

// Only marked for translation here; commandLineText() looks it up at run time, when the language
// is known.
const char* const CannotReadJobText =
    QT_TRANSLATE_NOOP("CommandLine", "quovera: zakázku %1 nelze přečíst: %2\n");

QString commandLineText(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

}  // namespace

int writeReportFromCommandLine(const ReportFiles& files) {
    QString problem;
    const std::optional<Job> job = readJobOrProblem(files.job, problem);
    if (!job) {
        const QString said =
            commandLineText(CannotReadJobText).arg(QString::fromStdString(files.job), problem);
        std::fputs(said.toUtf8().constData(), stderr);
        return 1;
    }
    const std::optional<QString> notWritten =
        writeReportPdf(*job, QString::fromStdString(files.output));
    if (notWritten) {
        std::fputs(("quovera: " + *notWritten + "\n").toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
