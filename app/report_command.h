#pragma once
// quovera --report JOB OUT: the job's report written as a PDF without a window.
#include <QString>
#include <optional>
#include <string>

#include "app/core/command_line.h"
#include "balance/model/job.h"

// The job in the file, or nothing and what is wrong with the file in problem.
std::optional<Job> readReportJob(const std::string& path, QString& problem);

// Writes the report of the job file into the PDF file; 0 when written, otherwise 1 after saying
// why on stderr. Runs inside a QApplication (the graph is drawn by a widget).
int writeReportFromCommandLine(const ReportFiles& files);
