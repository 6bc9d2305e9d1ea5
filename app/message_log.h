#pragma once
// The message log: every message to the user is one line appended to Memo1.
#include <QString>
#include <string>

void AppendLog(const QString& line);
// The line as UTF-8 bytes.
void AppendLog(const std::string& line);
void AppendLog(const char* line);
