/*
 * Brings each message to UTF-8, swaps a text known to the log's table for its translation and
 * paints the result in Memo1 before returning. Form1 must exist by the first call.
 */
#include "app/window/message_log.h"

#include <QTextCursor>

#include "app/core/log_texts.h"
#include "app/translation.h"
#include "app/window/TForm1.h"
#include "common/text_pattern.h"

namespace {

void appendShown(const QString& line) {
    QPlainTextEdit* log = Form1->Memo1;
    log->appendPlainText(line);
    log->moveCursor(QTextCursor::End);
    log->ensureCursorVisible();
    // Shown at once, also while a command or the port search holds the event loop.
    log->repaint();
}

}  // namespace

QString shownLine(std::string_view line) {
    std::optional<LogText> text = logTextOf(line);
    if (!text) {
        // The size is passed along because a string_view need not end in a null character.
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    // Translated before the arguments go in, so one table entry serves every value.
    const std::string pattern = translated("Log", text->pattern).toStdString();
    return QString::fromStdString(fillIn(pattern, text->arguments));
}

void AppendLog(const QString& line) {
    appendShown(shownLine(line.toStdString()));
}

void AppendLog(const std::string& line) {
    appendShown(shownLine(line));
}

void AppendLog(const char* line) {
    appendShown(shownLine(line));
}
