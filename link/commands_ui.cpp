// The four command buttons: each exchange stops the worker, talks to the instrument on the
// user-interface thread and starts a new worker.
#include "link/commands_ui.h"
#include "app/TForm1.h"
#include "app/message_log.h"
#include "app/settings.h"
#include "link/busy_cursor.h"
#include "link/commands.h"
#include "link/receive_worker.h"

int CalibrationReplyWaitMs = CalibrateReadTimeoutMs;

namespace {

const std::string_view Terminator = "\r\n";

// A device that went away and is back, or was plugged in after the start, is opened again.
void reopenClosedLink() {
    if (SerialLink->isOpen()) {
        return;
    }
    if (std::optional<std::string> notice = openInstrumentLine(*SerialLink, PortName)) {
        AppendLog(*notice);
    }
}

// The exchange's frame: the worker is stopped, the link open if it can be, and a new worker
// started at the end.
class Exchange {
public:
    Exchange() {
        StopReceiveWorker();
        reopenClosedLink();
    }
    ~Exchange() { StartReceiveWorker(PortName); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

private:
    BusyCursor busy_;
};

// Sends the command once and reads up to three lines for "ok" or "err".
bool acceptedAfter(const std::string& command, int readTimeoutMs) {
    SerialLink->send(command);
    for (int attempt = 0; attempt < ReplyAttempts; ++attempt) {
        Reply reply = acceptanceReply(SerialLink->receiveTerminated(readTimeoutMs, Terminator));
        if (reply != Reply::TryAgain) {
            return reply == Reply::Success;
        }
    }
    return false;
}

// Asks for the window before each of up to three reads; false when no attempt succeeded.
bool readWindowInto(QLineEdit* field) {
    for (int attempt = 0; attempt < ReplyAttempts; ++attempt) {
        SerialLink->send(ReadWindowCommand);
        WindowReply reply =
            windowReply(SerialLink->receiveTerminated(WindowReadTimeoutMs, Terminator));
        if (reply.reply == Reply::Success) {
            if (reply.fieldText) {
                field->setText(QString::fromStdString(*reply.fieldText));
            }
            return true;
        }
    }
    return false;
}

}  // namespace

void TForm1::Tl_kalibrace_nulyClick() {
    Exchange exchange;
    bool accepted = acceptedAfter(std::string(CalibrateCommand), CalibrationReplyWaitMs);
    AppendLog(accepted ? "kalibrace nuly probehla uspesne" : "chyba - kalibrace nuly neprobehla");
}

void TForm1::Tl_resetClick() {
    SerialLink->send(ResetCommand);
}

void TForm1::Tl_nastavitClick() {
    std::optional<std::string> digits = windowDigits(Ed_pn->text().toStdString());
    if (!digits) {
        AppendLog("chyba - spatne zadane prumerovaci okno");
        return;
    }
    Exchange exchange;
    bool accepted = acceptedAfter(std::string(SetWindowCommand) + *digits, WindowReadTimeoutMs);
    AppendLog(accepted ? "prumerovaci okno nastaveno na " + *digits + "(*10)"
                       : std::string("chyba - nastaveni prum. okna neprobehlo"));
}

void TForm1::Tl_cistClick() {
    Ed_pn->clear();
    Exchange exchange;
    if (!readWindowInto(Ed_pn)) {
        AppendLog("chyba - prumerovaci okno se nepodarilo precist");
    }
}
