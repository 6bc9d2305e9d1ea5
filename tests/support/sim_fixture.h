#pragma once
// A simulated instrument on a pty, linked as a COM name inside a private config directory that
// XDG_CONFIG_HOME points at for as long as the fixture lives.
#ifndef _WIN32
#include <sys/types.h>
#include <termios.h>
#endif

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/instrument_sim.h"

// Points XDG_CONFIG_HOME at a fresh directory, and QUOVERA_LOCK_DIR at its "lock", so that the
// serial lock files stay out of the system's lock directory; restores the former values at the end.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path lockDirectory() const { return dir_ / "lock"; }
    // Links a COM name to any path (a device, a missing file, a directory).
    void linkPort(const std::string& comName, const std::filesystem::path& target) const;
    // Lets every user reach the COM names, whatever the umask made of the directories.
    void letOthersReachThePorts() const;

private:
    // Sets an environment variable and gives it back its former value at the end.
    class ScopedVariable {
    public:
        ScopedVariable(const char* name, const std::string& value);
        ~ScopedVariable();

    private:
        const char* name_;
        std::string previous_;
        bool hadPrevious_ = false;
    };

    TempDir dir_;
    ScopedVariable configHome_;
    ScopedVariable lockDirectory_;
};

// An instrument linked as comName in a private config home.
struct SimulatedInstrument {
    explicit SimulatedInstrument(const std::string& comName = "COM2", sim::Options options = {});
    ScopedConfigHome config;
    std::unique_ptr<sim::InstrumentSim> sim;
};

#ifndef _WIN32
// The id of a process that has ended and been waited for: no running process has it.
pid_t endedProcess();

// The line settings of a tty, read and written through a descriptor of the caller's own.
termios lineSettingsOf(const std::string& device);
void setLineSettings(const std::string& device, const termios& settings);
// Settings no program of ours sets: 9600 baud, 7 data bits, even parity, canonical with echo.
termios unusualLineSettings(const std::string& device);
#endif
