#include "app/message_log.h"

#include <QTextCursor>

#include "app/TForm1.h"

void AppendLog(const QString& line) {
    QPlainTextEdit* log = Form1->Memo1;
    log->appendPlainText(line);
    log->moveCursor(QTextCursor::End);
    log->ensureCursorVisible();
    // Shown at once, also while a command or the port search holds the event loop.
    log->repaint();
}

void AppendLog(const std::string& line) {
    AppendLog(QString::fromStdString(line));
}

void AppendLog(const char* line) {
    AppendLog(QString::fromUtf8(line));
}
