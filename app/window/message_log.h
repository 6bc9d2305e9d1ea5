#pragma once
// The message log: every message to the user is one line appended to Memo1, shown in the
// language set.
#include <QString>
#include <string>
#include <string_view>

void AppendLog(const QString& line);
// The line as UTF-8 bytes.
void AppendLog(const std::string& line);
void AppendLog(const char* line);

// A line (UTF-8) as the window shows it: a text of the log's table (app/core/log_texts.h) in the
// language set, anything else as it is.
QString shownLine(std::string_view line);
