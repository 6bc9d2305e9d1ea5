#include "tests/support/sim_fixture.h"

#include <cstdlib>

namespace fs = std::filesystem;

ScopedConfigHome::ScopedVariable::ScopedVariable(const char* name, const std::string& value)
    : name_(name) {
    if (const char* former = std::getenv(name)) {
        previous_ = former;
        hadPrevious_ = true;
    }
    setenv(name, value.c_str(), 1);
}

ScopedConfigHome::ScopedVariable::~ScopedVariable() {
    if (hadPrevious_) {
        setenv(name_, previous_.c_str(), 1);
    } else {
        unsetenv(name_);
    }
}

ScopedConfigHome::ScopedConfigHome()
    : configHome_("XDG_CONFIG_HOME", dir_.path().string()),
      lockDirectory_("QUOVERA_LOCK_DIR", lockDirectory().string()) {
    fs::create_directories(lockDirectory());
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
