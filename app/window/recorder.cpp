#include "app/window/recorder.h"

#include <QFile>
#include <QFileInfo>

#include "app/window/TForm1.h"
#include "app/window/confirmation_panels.h"
#include "app/window/message_log.h"
#include "app/window/record_path_ui.h"
#include "common/io_error.h"
#include "link/conversions.h"
#include "link/number_format.h"
#include "recording/live_recording.h"
#include "recording/record_line.h"
#include "recording/tick.h"
#include "recording/windows1250.h"

std::unique_ptr<RecordWriter> RecordFile;
uint32_t RecordStartTick = 0;
QString SavedWindowText;

namespace {

// The window the recorder offers to set when the instrument's is longer.
constexpr int32_t RecommendedWindowField = 330;
// Longer record paths are refused, as Windows refuses them.
constexpr qsizetype MaxRecordPathLength = 259;

// RecordFile as the receive worker writes to it. Never destroyed: a worker may still run while
// the process ends.
LiveRecording& Recording = *new LiveRecording;
bool StartInProgress = false;
bool StartCancelled = false;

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

std::unique_ptr<RecordWriter> createRecordFile(const QString& path) {
    if (path.size() > MaxRecordPathLength) {
        return nullptr;
    }
    return RecordWriter::create(pathBytes(path));
}

bool windowTooLong(const QString& fieldText) {
    return !fieldText.isEmpty() &&
           integerFromText(fieldText.toStdString()).value_or(0) > RecommendedWindowField;
}

std::string writeFailureText(const IoError& error) {
    return std::string("chyba - zaznam nelze zapsat do souboru (") + error.what() + ")";
}

// Creates the record file with its note and header in one write, so that a failure leaves it
// empty: it is then closed, and removed when this start made it. False, with the reason in the
// log, when the file cannot be used.
bool recordFileStarted(const QString& path, const std::string& note, bool fileWasThere) {
    RecordFile = createRecordFile(path);
    if (RecordFile == nullptr) {
        AppendLog(path + QString::fromUtf8(" není použitelné jméno souboru"));
        return false;
    }
    try {
        RecordFile->write(noteLine(note) + headerLine());
        return true;
    } catch (const IoError& error) {
        RecordFile.reset();
        if (!fileWasThere) {
            QFile::remove(path);
        }
        AppendLog(writeFailureText(error));
        return false;
    }
}

// Keeps a second start out while the first one waits for an answer.
class StartGuard {
public:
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
    // The window may close at the end of each exchange, and then no question can be answered.
    Tl_cistClick();
    if (StartCancelled) {
        return;
    }
    WindowAnswer = AnswerPending;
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
        if (StartCancelled) {
            return;
        }
    }
    QString path = currentRecordPath();
    OverwriteAnswer = AnswerPending;
    const bool fileWasThere = QFileInfo(path).isFile();
    if (fileWasThere) {
        waitForAnswer(Panel1, OverwriteAnswer);
    }
    if (StartCancelled || OverwriteAnswer == AnswerNo) {
        return;
    }
    if (!recordFileStarted(path, noteText(Ed_pozn->text()), fileWasThere)) {
        return;
    }
    // Lent to the worker as soon as the heading is written, so that every sentence accepted after
    // the heading has its line (the number format in the record file's code page).
    RecordStartTick = recordTick();
    Recording.attach(*RecordFile, RecordStartTick,
                     {utf8ToWindows1250(NumberFormat.thousandsSeparator)});
    Tl_spustit_zaznam->setEnabled(false);
    Tl_zastavit_zaznam->setEnabled(true);
    Tl_zobrazit->setEnabled(false);
    GroupBox2->setEnabled(false);
    AppendLog("zaznam jede ...");
    FileListBox1->refresh();
}

void TForm1::Tl_zastavit_zaznamClick() {
    Tl_spustit_zaznam->setEnabled(true);
    Tl_zastavit_zaznam->setEnabled(false);
    Tl_zobrazit->setEnabled(true);
    GroupBox2->setEnabled(true);
    Recording.detach();
    std::unique_ptr<RecordWriter> file = std::move(RecordFile);
    // A close that fails (a disk gone bad) is told, and the stop goes on: the window forced for
    // the recording is given back all the same.
    try {
        file->close();
    } catch (const IoError& error) {
        AppendLog(writeFailureText(error));
    }
    AppendLog("zaznam zastaven");
    FileListBox1->refresh();
    if (!SavedWindowText.isEmpty()) {
        Ed_pn->setText(SavedWindowText);
        Tl_nastavitClick();
    }
}

void WriteRecordLine(const Reading& reading) {
    try {
        Recording.write(reading);
    } catch (const IoError& error) {
        throw std::runtime_error(writeFailureText(error));
    }
}

void cancelRecordingStart() {
    if (StartInProgress) {
        StartCancelled = true;
        cancelPendingQuestion();
    }
}

void closeRunningRecording() {
    Recording.detach();
    RecordFile.reset();
}
