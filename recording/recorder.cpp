/*
 * Runs a recording from start to stop. A start may ask two questions, about a long window and
 * about an existing file; it then opens RecordFile, writes the note and header lines and takes the
 * start tick. WriteRecordLine adds one line per call from the current readings while
 * Tl_zastavit_zaznam is enabled, which requires RecordFile to be open. A stop closes the file and
 * puts back the window text that the start kept in SavedWindowText.
 */
#include "recording/recorder.h"

#include <QFileInfo>
#include <cerrno>

#include "app/TForm1.h"
#include "app/io_error.h"
#include "app/message_log.h"
#include "link/conversions.h"
#include "link/number_format.h"
#include "link/readings.h"
#include "recording/confirmation_panels.h"
#include "recording/record_line.h"
#include "recording/record_path_ui.h"
#include "recording/tick.h"
#include "recording/windows1250.h"

std::FILE* RecordFile = nullptr;
uint32_t RecordStartTick = 0;
QString SavedWindowText;

namespace {

// The window the recorder offers to set when the instrument's is longer.
constexpr int32_t RecommendedWindowField = 330;
// Longer record paths are refused, as Windows refuses them.
constexpr qsizetype MaxRecordPathLength = 259;
// Lines reach the disk at least this often, so that a crash or a power cut loses little.
constexpr uint32_t FlushEveryMs = 1000;
constexpr std::size_t RecordBufferBytes = 64 * 1024;

// The number format in the record file's code page.
NumberFormatSettings RecordNumberFormat;
uint32_t LastFlushTick = 0;
bool StartInProgress = false;
bool StartCancelled = false;

[[noreturn]] void throwWriteError(int code) {
    throw std::runtime_error("chyba - zaznam nelze zapsat do souboru (" +
                             std::string(IoError(code).what()) + ")");
}

void writeOrThrow(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), RecordFile) != bytes.size()) {
        throw IoError(errno);
    }
}

// A note is one line of the file: control characters would break it.
std::string noteText(const QString& note) {
    std::string bytes = utf8ToWindows1250(note.toStdString());
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return bytes;
}

std::FILE* createRecordFile(const QString& path) {
    // The length counts UTF-16 units: 259 still passes, 260 gives nullptr, which the start reports
    // as an unusable name.
    if (path.size() > MaxRecordPathLength) {
        return nullptr;
    }
    std::FILE* file = std::fopen(pathBytes(path).c_str(), "wb");
    if (file != nullptr) {
        // The buffer has to be set before anything is written to the stream.
        std::setvbuf(file, nullptr, _IOFBF, RecordBufferBytes);
    }
    return file;
}

// Text that is not an integer counts as 0 and raises no question; 330 passes, 331 asks.
bool windowTooLong(const QString& fieldText) {
    return !fieldText.isEmpty() &&
           integerFromText(fieldText.toStdString()).value_or(0) > RecommendedWindowField;
}

// Keeps a second start out while the first one waits for an answer.
class StartGuard {
public:
    // Clearing StartCancelled here keeps a cancel of an earlier start from ending this one; the
    // destructor frees the way on every return and on an exception.
    StartGuard() {
        StartInProgress = true;
        StartCancelled = false;
    }
    ~StartGuard() { StartInProgress = false; }
};

}  // namespace

void TForm1::Tl_spustit_zaznamClick() {
    if (StartInProgress) {
        return;
    }
    StartGuard guard;
    Tl_cistClick();
    WindowAnswer = AnswerPending;
    // An empty text tells the stop that there is no window to put back.
    SavedWindowText.clear();
    if (windowTooLong(Ed_pn->text())) {
        waitForAnswer(Panel2, WindowAnswer);
    }
    if (StartCancelled) {
        return;
    }
    if (WindowAnswer == AnswerYes) {
        SavedWindowText = Ed_pn->text();
        Ed_pn->setText(QString::number(RecommendedWindowField));
        Tl_nastavitClick();
    }
    QString path = currentRecordPath();
    OverwriteAnswer = AnswerPending;
    if (QFileInfo(path).isFile()) {
        waitForAnswer(Panel1, OverwriteAnswer);
    }
    // Without an existing file no question is asked and the answer stays AnswerPending, which is
    // not AnswerNo, so the start goes on.
    if (StartCancelled || OverwriteAnswer == AnswerNo) {
        return;
    }
    RecordFile = createRecordFile(path);
    if (RecordFile == nullptr) {
        AppendLog(path + QString::fromUtf8(" není použitelné jméno souboru"));
        return;
    }
    Tl_spustit_zaznam->setEnabled(false);
    Tl_zastavit_zaznam->setEnabled(true);
    Tl_zobrazit->setEnabled(false);
    GroupBox2->setEnabled(false);
    // Converted once per recording, so a later change of NumberFormat does not alter the lines of
    // a running one.
    RecordNumberFormat = {utf8ToWindows1250(NumberFormat.thousandsSeparator)};
    writeOrThrow(noteLine(noteText(Ed_pozn->text())));
    writeOrThrow(headerLine());
    AppendLog("zaznam jede ...");
    RecordStartTick = recordTick();
    LastFlushTick = RecordStartTick;
}

void TForm1::Tl_zastavit_zaznamClick() {
    Tl_spustit_zaznam->setEnabled(true);
    Tl_zastavit_zaznam->setEnabled(false);
    Tl_zobrazit->setEnabled(true);
    GroupBox2->setEnabled(true);
    std::FILE* file = RecordFile;
    // Cleared before fclose, because the stream is gone even when fclose fails; that call also
    // writes out the buffered lines, so a full disk can show up only here.
    RecordFile = nullptr;
    if (file != nullptr && std::fclose(file) != 0) {
        throw IoError(errno);
    }
    AppendLog("zaznam zastaven");
    if (!SavedWindowText.isEmpty()) {
        Ed_pn->setText(SavedWindowText);
        Tl_nastavitClick();
    }
}

void WriteRecordLine() {
    if (!Form1->Tl_zastavit_zaznam->isEnabled()) {
        return;
    }
    uint32_t now = recordTick();
    std::string line = recordLine(elapsedSince(RecordStartTick, now), PressureLeft, PressureRight,
                                  Rpm, Temperature, Voltage, RecordNumberFormat);
    if (std::fwrite(line.data(), 1, line.size(), RecordFile) != line.size()) {
        throwWriteError(errno);
    }
    // With the last flush at 4294967000 and now at 704, the tick has wrapped and 296 + 704 = 1000
    // ms have passed, so this line is flushed.
    if (elapsedSince(LastFlushTick, now) >= FlushEveryMs) {
        LastFlushTick = now;
        if (std::fflush(RecordFile) != 0) {
            throwWriteError(errno);
        }
    }
}

void cancelRecordingStart() {
    if (StartInProgress) {
        // Set before the question is cancelled, so that the waiting start sees it as soon as
        // waitForAnswer returns.
        StartCancelled = true;
        cancelPendingQuestion();
    }
}

void closeRunningRecording() {
    if (RecordFile != nullptr) {
        std::fclose(RecordFile);
        RecordFile = nullptr;
    }
}
