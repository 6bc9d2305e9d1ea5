// The port search: tries COM1 to COM10, then the system's higher ports, for a line that shows
// the instrument.
#include "app/core/settings.h"
#include "app/window/TForm1.h"
#include "app/window/busy_cursor.h"
#include "app/window/message_log.h"
#include "link/port_names.h"
#include "link/receive_worker.h"
#include "link/sentence.h"

namespace {

constexpr int ReceivesPerPort = 10;
constexpr int SearchReceiveTimeoutMs = 100;

// Replaces the link by a new one on the port; true when a line from it shows the instrument.
bool instrumentAnswersOn(const std::string& portName) {
    SerialLink.reset();  // closes the former port first: it may be the one opened next
    SerialLink = std::make_unique<TBlockSerial>();
    openInstrumentLine(*SerialLink, portName);
    for (int attempt = 0; attempt < ReceivesPerPort; ++attempt) {
        std::string line = SerialLink->receiveTerminated(SearchReceiveTimeoutMs, "\r\n");
        if (SerialLink->lastError() == SerialOk && showsInstrument(line)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TForm1::Tl_hledat_portClick() {
    BusyCursor busy;
    AppendLog("hledam ....");
    StopReceiveWorker();
    QPushButton* searchButtons[] = {Tl_kalibrace_nuly, Tl_reset, Tl_nastavit, Tl_cist,
                                    Tl_hledat_port};
    for (QPushButton* button : searchButtons) {
        button->setEnabled(false);
    }
    std::string found;
    for (const std::string& portName : portSearchNames(systemPortNames())) {
        AppendLog(portName + " ...");
        if (instrumentAnswersOn(portName)) {
            found = portName;
            break;
        }
    }
    if (!found.empty()) {
        AppendLog("zarizeni nalezeno na portu " + found);
        PortName = found;
    } else {
        AppendLog("zarizeni nenalezeno");
    }
    StartReceiveWorker(PortName);
    for (QPushButton* button : searchButtons) {
        button->setEnabled(true);
    }
}
