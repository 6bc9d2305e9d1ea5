// Start-up and shut-down of the window: the settings file, the serial link, the first worker.
#include <cstdlib>

#include "app/core/settings.h"
#include "app/core/settings_file.h"
#include "app/window/TForm1.h"
#include "app/window/message_log.h"
#include "app/window/readouts.h"
#include "app/window/recorder.h"
#include "app/window/ui_hand_over.h"
#include "link/hand_over.h"
#include "link/number_format.h"
#include "link/receive_worker.h"

namespace {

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

// Stops the worker (its pending calls run first), closes the port and a recording still running.
void endLinkAndRecording() {
    StopReceiveWorker();
    SerialLink.reset();
    closeRunningRecording();
}

// The toolkit may end the process with exit() (its X11 platform does so when the display
// connection breaks): the window is then never destroyed, and this ends the worker and closes
// the port and the recording before the globals are destroyed. The UI thread is gone, so the
// worker's calls return without running.
void endAtExit() {
    uiHandOver().abandonUiSide();
    endLinkAndRecording();
}

// Registered once, after the globals it uses exist, so that it runs before their destruction.
void endAtExitOnce() {
    static const int registered = std::atexit(endAtExit);
    static_cast<void>(registered);
}

}  // namespace

void TForm1::FormCreate() {
    Memo1->clear();
    if (!startFolderNotice_.isEmpty()) {
        AppendLog(startFolderNotice_);
    }
    readSettings();
    SerialLink = std::make_unique<TBlockSerial>();
    if (std::optional<std::string> notice = openInstrumentLine(*SerialLink, PortName)) {
        AppendLog(*notice);
    }
    connectHandOverToEventLoop();
    endAtExitOnce();
    WorkerSentenceCalls = {DecodeSentence, WriteRecordLine, appendWorkerLine, appendWorkerLine};
    StartReceiveWorker(PortName);
    NumberFormat = systemNumberFormat();
    Tl_cistClick();
}

void TForm1::FormClose() {
    writeSettingsFile({PortName, GnuplotPath});
}

TForm1::~TForm1() {
    endLinkAndRecording();
    Form1 = nullptr;
}
