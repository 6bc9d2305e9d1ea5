// The simulated instrument of the Windows tests under wine: the same calls as on Linux, carried
// out by the simulator on the Linux side of the instrument's pty (tests/support/sim_host.cpp),
// which wine gives the program as a COM port.
#include <stdexcept>

#include "tests/support/sim_host_client_win.h"
#include "tests/support/sim_host_protocol.h"
#include "tools/instrument_sim.h"

namespace sim {

struct InstrumentSim::Remote {
    SimHostConnection host;
};

InstrumentSim::InstrumentSim(Options options) : remote_(std::make_unique<Remote>()) {
    remote_->host.request("instrument " + simhost::optionsText(options));
}

InstrumentSim::~InstrumentSim() {
    try {
        remote_->host.request("close");
    } catch (const std::runtime_error&) {
        // The simulator has gone, and the instrument with it.
    }
}

// The COM names are the wine prefix's own: the simulator links the pty there.
void InstrumentSim::linkAs(const std::filesystem::path&, const std::string& comName) const {
    remote_->host.request("link " + comName);
    listSerialPort(comName);
}

void InstrumentSim::sendRaw(std::string_view bytes) {
    if (!bytes.empty()) {
        remote_->host.request("send " + simhost::toHex(bytes));
    }
}

std::string InstrumentSim::received() const {
    return simhost::fromHex(remote_->host.request("received"));
}

bool InstrumentSim::waitReceived(std::size_t bytes, int timeoutMs) const {
    return remote_->host.request("wait " + std::to_string(bytes) + " " +
                                 std::to_string(timeoutMs)) == "1";
}

void InstrumentSim::setResponder(std::function<std::string(const std::string&)> responder) {
    remote_->host.answerCommandsWith(std::move(responder));
}

void InstrumentSim::setRate(double sentencesPerSecond) {
    remote_->host.request("rate " + std::to_string(sentencesPerSecond));
}

void InstrumentSim::setGarbage(bool on) {
    remote_->host.request(on ? "garbage 1" : "garbage 0");
}

uint64_t InstrumentSim::sentencesSent() const {
    return std::stoull(remote_->host.request("sentences"));
}

void InstrumentSim::vanish() {
    remote_->host.request("vanish");
}

}  // namespace sim
