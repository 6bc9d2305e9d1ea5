#pragma once
// Why a job file could not be read, in the language set: the job file's own refusal with its
// places filled, or the operating system's reason.
#include <QString>
#include <filesystem>
#include <optional>

#include "balance/model/job.h"

// The job the file holds; otherwise none, and problem says why.
std::optional<Job> readJobOrProblem(const std::filesystem::path& path, QString& problem);
