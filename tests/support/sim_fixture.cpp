#include "tests/support/sim_fixture.h"

#include <cstdlib>

namespace fs = std::filesystem;

ScopedConfigHome::ScopedConfigHome() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
        previous_ = value;
        hadPrevious_ = true;
    }
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (hadPrevious_) {
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

void ScopedConfigHome::linkPort(const std::string& comName, const fs::path& target) const {
    fs::path ports = dir_.path() / "quovera" / "ports";
    fs::create_directories(ports);
    fs::remove(ports / comName);
    fs::create_symlink(target, ports / comName);
}

SimulatedInstrument::SimulatedInstrument(const std::string& comName, sim::Options options)
    : sim(std::make_unique<sim::InstrumentSim>(options)) {
    sim->linkAs(config.path(), comName);
}
