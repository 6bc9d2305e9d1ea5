#pragma once
// The record-file path the window's name field and file list give now.
#include <QString>
#include <string>

QString currentRecordPath();
// A path as the file system takes its bytes: UTF-8 on Linux, the local code page on Windows.
std::string pathBytes(const QString& path);
// A path's bytes as text for the window.
QString pathText(const std::string& bytes);
