// Start-up and shut-down of the window: the settings file, the serial link, the first worker.
#include "app/TForm1.h"
#include "app/message_log.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "link/number_format.h"
#include "link/readouts.h"
#include "link/receive_worker.h"
#include "link/ui_hand_over.h"
#include "recording/recorder.h"

namespace {

// Fills PortName and GnuplotPath in either case; the defaults are also reported in the log.
void readSettings() {
    std::optional<Settings> settings = readSettingsFile();
    if (settings) {
        PortName = settings->portName;
        GnuplotPath = settings->gnuplotPath;
        return;
    }
    for (const std::string& message : defaultSettingsMessages()) {
        AppendLog(message);
    }
    Settings defaults = defaultSettings();
    PortName = defaults.portName;
    GnuplotPath = defaults.gnuplotPath;
}

void appendWorkerLine(const std::string& line) {
    AppendLog(line);
}

}  // namespace

void TForm1::FormCreate() {
    // Cleared first, because the steps below may already append log lines that must stay visible.
    Memo1->clear();
    readSettings();
    SerialLink = std::make_unique<TBlockSerial>();
    // Needs both the link object and the port name, so it comes after the two steps above. A
    // notice is logged and start-up goes on.
    if (std::optional<std::string> notice = openInstrumentLine(*SerialLink, PortName)) {
        AppendLog(*notice);
    }
    connectHandOverToEventLoop();
    // Set before the worker starts, so that its handlers are in place from the first sentence.
    WorkerSentenceCalls = {DecodeSentence, WriteRecordLine, appendWorkerLine, appendWorkerLine};
    StartReceiveWorker(PortName);
    NumberFormat = systemNumberFormat();
    Tl_cistClick();
}

void TForm1::FormClose() {
    // Saves the current globals, so defaults chosen at start-up also reach the file. An IoError
    // leaves this method uncaught.
    writeSettingsFile({PortName, GnuplotPath});
}

TForm1::~TForm1() {
    // The worker is stopped before the link and the recording are taken down.
    StopReceiveWorker();
    SerialLink.reset();
    closeRunningRecording();
    Form1 = nullptr;
}
