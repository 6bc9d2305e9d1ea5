// The fixture's config home and COM names on Windows under wine: a COM name is an entry of the
// wine prefix's dosdevices, which the simulator on the Linux side places
// (tests/support/sim_host.cpp), and which is listed among the system's serial ports.
#include "tests/support/sim_host_client_win.h"  // winsock2.h, before windows.h

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/sim_fixture.h"
#include "tests/support/sim_host_protocol.h"

namespace fs = std::filesystem;

std::string linuxPathOf(const fs::path& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName != nullptr ? unixFileName(path.c_str()) : nullptr;
    if (name == nullptr) {
        throw std::runtime_error("wine gives no Linux path for " + path.string());
    }
    std::string unixPath = name;
    HeapFree(GetProcessHeap(), 0, name);
    return unixPath;
}

ScopedConfigHome::ScopedVariable::ScopedVariable(const char* name, const std::string& value)
    : name_(name) {
    if (const char* former = std::getenv(name)) {
        previous_ = former;
        hadPrevious_ = true;
    }
    _putenv_s(name, value.c_str());
}

ScopedConfigHome::ScopedVariable::~ScopedVariable() {
    _putenv_s(name_, hadPrevious_ ? previous_.c_str() : "");  // an empty value removes it
}

ScopedConfigHome::ScopedConfigHome()
    : configHome_("XDG_CONFIG_HOME", dir_.path().string()),
      lockDirectory_("QUOVERA_LOCK_DIR", lockDirectory().string()) {
    fs::create_directories(lockDirectory());
}

void ScopedConfigHome::linkPort(const std::string& comName, const fs::path& target) const {
    static SimHostConnection ports;
    ports.request("link-path " + comName + " " + simhost::toHex(linuxPathOf(target)));
    listSerialPort(comName);
}

SimulatedInstrument::SimulatedInstrument(const std::string& comName, sim::Options options)
    : sim(std::make_unique<sim::InstrumentSim>(options)) {
    sim->linkAs(config.path(), comName);
}
