/*
 * Carries a test's requests to the simulator host as lines of text over TCP and hands back the
 * replies. The caller of request() sends its line and sleeps until the reader thread, which the
 * constructor starts, stores a reply or reports the connection's end. The same reader thread runs
 * the responder for commands the host forwards and sends back the answers, so both threads write
 * to the socket. A separate function enters a COM name in the registry's list of serial ports.
 */
#include "tests/support/sim_host_client_win.h"

#include <windows.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/sim_host_protocol.h"

SimHostConnection::SimHostConnection() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        throw std::runtime_error("WSAStartup failed");
    }
    const char* address = std::getenv("QUOVERA_SIM_HOST");
    std::string text = address != nullptr ? address : "";
    std::size_t colon = text.rfind(':');
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (colon == std::string::npos ||
        getaddrinfo(text.substr(0, colon).c_str(), text.substr(colon + 1).c_str(), &hints,
                    &found) != 0) {
        WSACleanup();
        throw std::runtime_error("QUOVERA_SIM_HOST names no simulator: \"" + text + "\"");
    }
    socket_ = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    bool connected = socket_ != INVALID_SOCKET &&
                     connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    if (!connected) {
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
        }
        WSACleanup();
        throw std::runtime_error("no simulator at " + text);
    }
    const BOOL noDelay = TRUE;  // each line goes at once: the test waits for every reply
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
    // Started last, once the socket is connected, since the thread reads from it at once.
    reader_ = std::thread([this] { readLines(); });
}

SimHostConnection::~SimHostConnection() {
    // Wakes the reader from recv so that join can return; the socket is closed only after the
    // reader is done with it.
    shutdown(socket_, SD_BOTH);
    reader_.join();
    closesocket(socket_);
    WSACleanup();
}

std::string SimHostConnection::request(const std::string& line) {
    std::lock_guard one(requestMutex_);
    {
        std::lock_guard lock(mutex_);
        // Cleared before sending: done afterwards, it could wipe out a reply that had already
        // come, and the wait would go on.
        reply_.reset();
    }
    send(line);
    std::unique_lock lock(mutex_);
    replied_.wait(lock, [&] { return reply_ || lost_; });
    // A reply that came before the connection ended still counts.
    if (!reply_) {
        throw std::runtime_error("the simulator went away during \"" + line + "\"");
    }
    if (reply_->rfind("error", 0) == 0) {
        throw std::runtime_error("simulator: " + *reply_ + " (for \"" + line + "\")");
    }
    // Drops the leading "ok ": "ok 1" gives "1", and a bare "ok", two characters long, gives an
    // empty string.
    return reply_->size() > 3 ? reply_->substr(3) : std::string();
}

void SimHostConnection::answerCommandsWith(
    std::function<std::string(const std::string&)> responder) {
    {
        std::lock_guard lock(mutex_);
        // Stored before the request goes out, since a command may arrive as soon as the host has
        // carried it out.
        responder_ = std::move(responder);
    }
    request("respond");
}

void SimHostConnection::readLines() {
    simhost::LineBuffer lines;
    char chunk[4096];
    for (int got; (got = recv(socket_, chunk, sizeof chunk, 0)) > 0;) {
        for (const std::string& line : lines.feed({chunk, static_cast<std::size_t>(got)})) {
            take(line);
        }
    }
    std::lock_guard lock(mutex_);
    lost_ = true;
    replied_.notify_all();
}

void SimHostConnection::take(const std::string& line) {
    if (line.rfind("command ", 0) == 0) {
        // Copied so that it runs without mutex_ held. The responder must not call request(): that
        // would wait for a reply which only this same thread can read.
        std::function<std::string(const std::string&)> responder;
        {
            std::lock_guard lock(mutex_);
            responder = responder_;
        }
        std::string answer = responder ? responder(simhost::fromHex(line.substr(8))) : "";
        send("answer " + simhost::toHex(answer));
        return;
    }
    std::lock_guard lock(mutex_);
    reply_ = line;
    replied_.notify_all();
}

void SimHostConnection::send(const std::string& line) {
    // Keeps a request and an answer, sent from different threads, from mixing their bytes when a
    // line takes several sends.
    std::lock_guard lock(sendMutex_);
    std::string bytes = line + "\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
        int sent = ::send(socket_, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (sent <= 0) {
            return;  // the reader sees the connection end and fails the request
        }
        done += static_cast<std::size_t>(sent);
    }
}

void listSerialPort(const std::string& comName) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("the serial ports' list cannot be opened");
    }
    std::wstring name(comName.begin(), comName.end());
    std::wstring valueName = L"\\Device\\QuoveraTest" + name;
    // The size is in bytes and counts the terminating null: "COM2" takes (4 + 1) * 2 = 10.
    LONG result = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(name.c_str()),
                                 static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error("the serial ports' list does not take " + comName);
    }
}
