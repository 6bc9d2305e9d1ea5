#pragma once
// A simulated instrument on a pty, linked as a COM name inside a private config directory that
// XDG_CONFIG_HOME points at for as long as the fixture lives.
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/instrument_sim.h"

// Points XDG_CONFIG_HOME at a fresh directory; restores the former value at the end.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    const std::filesystem::path& path() const { return dir_.path(); }
    // Links a COM name to any path (a device, a missing file, a directory).
    void linkPort(const std::string& comName, const std::filesystem::path& target) const;

private:
    TempDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// An instrument linked as comName in a private config home.
struct SimulatedInstrument {
    explicit SimulatedInstrument(const std::string& comName = "COM2", sim::Options options = {});
    ScopedConfigHome config;
    std::unique_ptr<sim::InstrumentSim> sim;
};
