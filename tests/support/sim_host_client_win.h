#pragma once
// A connection of a Windows test under wine to the instrument simulator on the Linux side
// (tests/support/sim_host.cpp), at the address in QUOVERA_SIM_HOST ("127.0.0.1:<port>"), which
// tests/support/wine_run.sh sets.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class SimHostConnection {
public:
    // Throws std::runtime_error when there is no simulator to connect to.
    SimHostConnection();
    ~SimHostConnection();
    SimHostConnection(const SimHostConnection&) = delete;
    SimHostConnection& operator=(const SimHostConnection&) = delete;

    // Sends one request (sim_host_protocol.h) and waits for its reply; gives the reply's value.
    // Throws std::runtime_error on an error reply or a lost connection.
    std::string request(const std::string& line);
    // Each command the program sends from now on is given to the responder, on the
    // connection's own thread, and the bytes it gives are the instrument's answer.
    void answerCommandsWith(std::function<std::string(const std::string&)> responder);

private:
    void readLines();
    void take(const std::string& line);
    void send(const std::string& line);

    SOCKET socket_ = INVALID_SOCKET;
    std::mutex requestMutex_;  // one request at a time
    std::mutex mutex_;
    std::condition_variable replied_;
    std::optional<std::string> reply_;
    bool lost_ = false;
    std::function<std::string(const std::string&)> responder_;
    std::mutex sendMutex_;
    std::thread reader_;
};

// Lists the COM name among the system's serial ports (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), as
// the driver of a real port does; tests/support/wine_run.sh empties that list before each test.
void listSerialPort(const std::string& comName);

// The Linux path of a Windows one, as wine maps it.
std::string linuxPathOf(const std::filesystem::path& path);
