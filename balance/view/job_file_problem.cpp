/*
 * Reads a job and turns either kind of failure into one text for the user. A refusal's pattern is
 * translated before its places are filled, since the translation is looked up by the unfilled
 * pattern.
 */
#include "balance/view/job_file_problem.h"

#include <QCoreApplication>

#include "balance/model/job_file.h"
#include "common/io_error.h"

namespace {

QString refusalText(const JobFileError& error) {
    QString text = QCoreApplication::translate("JobFile", error.pattern());
    for (const std::string& argument : error.arguments()) {
        text = text.arg(QString::fromStdString(argument));
    }
    return text;
}

}  // namespace

std::optional<Job> readJobOrProblem(const std::filesystem::path& path, QString& problem) {
    try {
        return readJobFile(path);
    } catch (const JobFileError& error) {
        problem = refusalText(error);
    } catch (const IoError& error) {
        problem = QString::fromLocal8Bit(error.what());
    }
    return std::nullopt;
}
