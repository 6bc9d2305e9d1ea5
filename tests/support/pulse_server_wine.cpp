/*
 * Takes the recording's path from the environment once, at construction, and fails there without
 * it.
 */
#include "tests/support/pulse_server_wine.h"

#include <cstdlib>
#include <stdexcept>

PulseServer::PulseServer() {
    const char* recording = std::getenv("QUOVERA_PULSE_RECORDING");
    if (recording == nullptr) {
        throw std::runtime_error("no sound server: QUOVERA_PULSE_RECORDING is not set");
    }
    recording_ = recording;
}
