#include "app/report_command.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "balance/view/report.h"

namespace {

const char* const CannotReadJobText =
    QT_TRANSLATE_NOOP("CommandLine", "quovera: zakázku %1 nelze přečíst: %2\n");
const char* const NoJobReaderText =
    QT_TRANSLATE_NOOP("CommandLine", "tento program soubory zakázek číst neumí");

QString commandLineText(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

}  // namespace

// The one place the job file is read for the report: it takes the job file's reader
// (balance/model/job_file.h) when that lands; until then a job file that opens is refused too.
std::optional<Job> readReportJob(const std::string& path, QString& problem) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    problem = commandLineText(NoJobReaderText);
    return std::nullopt;
}

int writeReportFromCommandLine(const ReportFiles& files) {
    QString problem;
    const std::optional<Job> job = readReportJob(files.job, problem);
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
