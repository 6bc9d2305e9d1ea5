#include "link/serial_link.h"

void openInstrumentLine(TBlockSerial& link, const std::string& portName) {
    link.open(portName);
    link.configure(38400, 8, 'N', 0, false, false);
}
