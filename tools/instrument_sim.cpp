#include "tools/instrument_sim.h"

// The Windows tests take only the sentences and the answers from here: their instrument runs on
// the Linux side (tools/instrument_sim.h).
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace sim {

namespace {

constexpr std::string_view Terminator = "\r\n";
// Filler of the columns the program does not interpret (14-21 and 28-35).
constexpr std::string_view Filler = ",      ,";
// How many stream items one pass queues when streaming as fast as the pty takes them.
constexpr int FullSpeedBatch = 64;
// A schedule further behind than this (a stalled thread) starts anew instead of catching up.
constexpr auto MaxLag = std::chrono::seconds(1);
constexpr auto SendRawWait = std::chrono::seconds(1);

std::string rightAligned(std::string_view text, std::size_t width) {
    std::string padding(text.size() < width ? width - text.size() : 0, ' ');
    return padding + std::string(text);
}

std::string integerText(int32_t value) {
    std::array<char, 16> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// One decimal, rounded as printf's "%.1f" does, but never with the locale's separator.
std::string oneDecimalText(double value) {
    std::array<char, 400> buffer{};  // room for the widest double in fixed notation
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr);
}

// A decimal field: one decimal, or none for a whole value too wide for the field with one,
// which the program reads the same ("1234" for 1234.0 in five columns).
std::string decimalField(double value, std::size_t width) {
    std::string text = oneDecimalText(value);
    if (text.size() > width && value == std::trunc(value)) {
        std::array<char, 400> buffer{};
        auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 0);
        text.assign(buffer.data(), result.ptr);
    }
    return rightAligned(text, width);
}

// A well-mixed 64-bit value for each i (splitmix64), for deterministic jitter.
uint64_t mixed(uint64_t i) {
    uint64_t z = i + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value in [-1, 1] for sentence i and one of several independent streams.
double jitter(uint64_t i, uint64_t stream) {
    uint64_t bits = mixed(i * 8 + stream) >> 11;  // 53 bits
    return static_cast<double>(bits) / static_cast<double>(1ull << 52) - 1.0;
}

#ifndef _WIN32
// Whether the program could take the line, or a part of it, for a sentence: the line itself,
// or its tail when the port was opened in the middle of it, or a piece cut off by a CR LF.
bool couldPassAsSentence(std::string_view line) {
    if (line.find(Terminator) != std::string_view::npos) {
        return true;
    }
    for (auto at = line.find("$ZWQVY"); at != std::string_view::npos;
         at = line.find("$ZWQVY", at + 1)) {
        if (line.size() - at > 50) {
            return true;
        }
    }
    return false;
}

std::string junkCandidate(std::minstd_rand& random) {
    std::string sentence = formatSentence(plausibleReading(random()));
    switch (random() % 7) {
        case 0:  // cut short, often keeping the "$ZWQVY" prefix
            return sentence.substr(0, random() % 51);
        case 1:
            return sentence.replace(1, 5, (random() % 2) ? "ZWQVX" : "GPGGA");
        case 2:
            return sentence.replace(1, 5, "zwqvy");
        case 3: {
            std::string bytes(1 + random() % 80, '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(random() % 256);
                if (byte == '\r') {
                    byte = '\0';
                }
            }
            return bytes;
        }
        case 4:
            return (random() % 2) ? "\r" : "\n";
        case 5:  // lone CR and LF inside lines that fail anyway
            return (random() % 2) ? sentence.substr(1).insert(0, 1, '\r')
                                  : sentence.substr(0, 40).insert(0, 1, '\n');
        default:
            return sentence.substr(1);
    }
}

// One line of junk, without its CR LF, that the program never accepts.
std::string junkLine(std::minstd_rand& random) {
    std::string line = junkCandidate(random);
    while (couldPassAsSentence(line)) {
        line = junkCandidate(random);
    }
    return line;
}

bool streaming(const Options& options) {
    return !options.silent && options.rate != 0;
}

std::system_error systemError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

void setRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        throw systemError("tcgetattr");
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        throw systemError("tcsetattr");
    }
}
#endif

}  // namespace

std::string formatSentence(const Reading& reading) {
    return "$ZWQVY," + rightAligned(integerText(reading.pressureLeft), 6) + std::string(Filler) +
           rightAligned(integerText(reading.pressureRight), 6) + std::string(Filler) +
           decimalField(reading.temperature, 5) + "," + decimalField(reading.voltage, 4) + "," +
           rightAligned(integerText(reading.rpm), 5);
}

Reading plausibleReading(uint64_t i) {
    // Reduced first so that huge i keep the sines accurate; the periods stay long either way.
    double t = static_cast<double>(i % 1'000'000'007ull);
    double base = 65000 + 30000 * std::sin(t * 0.013) + 100 * jitter(i, 0);
    double difference = 300 * std::sin(t * 0.07) + 50 * jitter(i, 1);
    Reading reading;
    reading.pressureLeft = static_cast<int32_t>(std::lround(base + difference / 2));
    reading.pressureRight = static_cast<int32_t>(std::lround(base - difference / 2));
    reading.rpm =
        static_cast<int32_t>(std::lround(3400 + 2500 * std::sin(t * 0.021) + 50 * jitter(i, 2)));
    reading.temperature = 55 + 30 * std::sin(t * 0.004) + 0.5 * jitter(i, 3);
    reading.voltage = 13.25 + 1.0 * std::sin(t * 0.03) + 0.1 * jitter(i, 4);
    return reading;
}

std::vector<std::string> CommandScanner::feed(std::string_view bytes) {
    static constexpr std::array<std::string_view, 4> Heads = {"$CA", "$RE", "$P?", "$PN"};
    pending_.append(bytes);
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < pending_.size()) {
        std::string_view rest = std::string_view(pending_).substr(at);
        if (rest[0] != '$') {
            ++at;
            continue;
        }
        bool waitForMore = false;
        std::size_t length = 0;
        for (std::string_view head : Heads) {
            std::size_t needed = head == "$PN" ? 6 : 3;
            if (rest.size() < head.size() && head.starts_with(rest)) {
                waitForMore = true;
            } else if (rest.starts_with(head)) {
                waitForMore = rest.size() < needed;
                length = needed;
                break;
            }
        }
        if (waitForMore) {
            break;
        }
        if (length == 0) {
            ++at;
            continue;
        }
        commands.emplace_back(rest.substr(0, length));
        at += length;
    }
    pending_.erase(0, at);
    return commands;
}

std::string answerTo(std::string_view command, const Options& options, int& window) {
    const std::string verdict = options.answerErr ? "err\r\n" : "ok\r\n";
    if (command == "$CA") {
        return verdict;
    }
    if (command == "$P?") {
        std::string digits = integerText(window);
        return "pn=" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits +
               "\r\n";
    }
    if (command.size() == 6 && command.starts_with("$PN")) {
        std::string_view digits = command.substr(3);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return "err\r\n";
        }
        if (!options.answerErr) {
            window = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
        }
        return verdict;
    }
    return "";
}

#ifndef _WIN32
InstrumentSim::InstrumentSim(Options options) : options_(std::move(options)) {
    window_ = options_.window;
    try {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0) {
            throw systemError("posix_openpt");
        }
        std::array<char, 128> name{};
        if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
            ptsname_r(master_, name.data(), name.size()) != 0) {
            throw systemError("pty setup");
        }
        devicePath_ = name.data();
        // Held open for good: without any slave open, the master would read EIO whenever the
        // program closes the port to open it again.
        slave_ = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) {
            throw systemError("open " + devicePath_);
        }
        setRaw(slave_);
        if (fcntl(master_, F_SETFL, O_NONBLOCK) != 0 ||
            pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
            throw systemError("non-blocking setup");
        }
    } catch (...) {
        closeDevice();
        closeFd(wakePipe_[0]);
        closeFd(wakePipe_[1]);
        throw;
    }
    thread_ = std::thread([this] { run(); });
}

InstrumentSim::~InstrumentSim() {
    stopThread();
    removeLinks();
    closeDevice();
    closeFd(wakePipe_[0]);
    closeFd(wakePipe_[1]);
}

std::string InstrumentSim::devicePath() const {
    return devicePath_;
}

void InstrumentSim::linkAs(const std::filesystem::path& configDir,
                           const std::string& comName) const {
    std::filesystem::path ports = configDir / "quovera" / "ports";
    std::filesystem::create_directories(ports);
    std::filesystem::remove(ports / comName);
    std::filesystem::create_symlink(devicePath_, ports / comName);
    links_.push_back(ports / comName);
}

void InstrumentSim::sendRaw(std::string_view bytes) {
    if (bytes.empty() || stop_) {
        return;
    }
    std::unique_lock lock(mutex_);
    uint64_t ticket = ++rawQueued_;
    inbox_.push_back(Chunk{std::string(bytes), 0, Kind::Other, ticket});
    wake();
    rawWrittenChanged_.wait_for(lock, SendRawWait, [&] { return rawWritten_ >= ticket || stop_; });
}

std::string InstrumentSim::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool InstrumentSim::waitReceived(std::size_t bytes, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return receivedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return received_.size() >= bytes; });
}

void InstrumentSim::setResponder(std::function<std::string(const std::string&)> responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void InstrumentSim::setRate(double sentencesPerSecond) {
    std::lock_guard lock(mutex_);
    options_.rate = sentencesPerSecond;
    rateChanged_ = true;
    wake();
}

void InstrumentSim::setGarbage(bool on) {
    std::lock_guard lock(mutex_);
    options_.garbage = on;
    wake();
}

void InstrumentSim::startReplay(Replay replay) {
    std::lock_guard lock(mutex_);
    newReplay_ = std::make_shared<const Replay>(std::move(replay));
    wake();
}

uint64_t InstrumentSim::sentencesSent() const {
    return sentencesSent_;
}

uint64_t InstrumentSim::junkLinesSent() const {
    return junkLinesSent_;
}

void InstrumentSim::vanish() {
    stopThread();
    closeDevice();
    for (const std::filesystem::path& link : linksNamingTheDevice()) {
        std::error_code error;
        std::filesystem::remove(link, error);
        std::filesystem::create_symlink(devicePath_ + "-unplugged", link, error);
    }
}

// A link made over since (by another simulator, for one) is not the simulator's any more.
std::vector<std::filesystem::path> InstrumentSim::linksNamingTheDevice() const {
    std::vector<std::filesystem::path> named;
    for (const std::filesystem::path& link : links_) {
        std::error_code error;
        if (std::filesystem::read_symlink(link, error) == devicePath_) {
            named.push_back(link);
        }
    }
    return named;
}

void InstrumentSim::removeLinks() {
    for (const std::filesystem::path& link : linksNamingTheDevice()) {
        std::error_code error;
        std::filesystem::remove(link, error);
    }
}

void InstrumentSim::wake() {
    char byte = 1;
    ssize_t written = write(wakePipe_[1], &byte, 1);
    (void)written;  // a full pipe already holds a wake-up
}

void InstrumentSim::stopThread() {
    stop_ = true;
    wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    rawWrittenChanged_.notify_all();
}

void InstrumentSim::closeDevice() {
    closeFd(master_);
    closeFd(slave_);
}

void InstrumentSim::run() {
    nextItem_ = Clock::now();
    while (!stop_) {
        Options options = takeOptionsAndInbox();
        Clock::time_point now = Clock::now();
        queueDueAnswers(now);
        streamDue(options, now);
        flushOutgoing();

        std::array<pollfd, 2> fds{};
        fds[0] = {master_, static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT)), 0};
        fds[1] = {wakePipe_[0], POLLIN, 0};
        std::optional<Clock::duration> timeout = pollTimeout(options, Clock::now());
        timespec wait{};
        if (timeout) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*timeout).count();
            wait = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        if (ppoll(fds.data(), fds.size(), timeout ? &wait : nullptr, nullptr) < 0) {
            continue;  // EINTR
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            readFromProgram(options);
        }
    }
}

Options InstrumentSim::takeOptionsAndInbox() {
    std::lock_guard lock(mutex_);
    if (std::exchange(rateChanged_, false)) {
        nextItem_ = Clock::now();
    }
    if (newReplay_) {
        replay_ = std::move(newReplay_);
        replayNext_ = 0;
        replayPlayed_ = 0;
        nextItem_ = Clock::now();
    }
    while (!inbox_.empty()) {
        outgoing_.push_back(std::move(inbox_.front()));
        inbox_.pop_front();
    }
    return options_;
}

std::optional<InstrumentSim::Clock::duration> InstrumentSim::pollTimeout(
    const Options& options, Clock::time_point now) const {
    std::optional<Clock::time_point> due;
    if (!answers_.empty()) {
        due = answers_.front().due;
    }
    if (replay_) {
        // A line waiting for room on the pty waits for POLLOUT, not for its time.
        if (replayWaiting() && outgoing_.empty() && (!due || nextItem_ < *due)) {
            due = nextItem_;
        }
    } else if (streaming(options)) {
        if (options.rate < 0) {
            // Full speed: go round at once while the pty takes more, else wait for POLLOUT.
            if (outgoing_.empty()) {
                return Clock::duration::zero();
            }
        } else if (!due || nextItem_ < *due) {
            due = nextItem_;
        }
    }
    if (!due) {
        return std::nullopt;
    }
    return std::max(*due - now, Clock::duration::zero());
}

void InstrumentSim::readFromProgram(const Options& options) {
    std::array<char, 4096> buffer{};
    ssize_t count = read(master_, buffer.data(), buffer.size());
    if (count <= 0) {
        return;
    }
    std::string_view bytes(buffer.data(), static_cast<std::size_t>(count));
    {
        std::lock_guard lock(mutex_);
        received_.append(bytes);
    }
    receivedChanged_.notify_all();
    for (const std::string& command : scanner_.feed(bytes)) {
        answer(command, options);
    }
}

void InstrumentSim::answer(const std::string& command, const Options& options) {
    if (options.silent) {
        return;
    }
    std::function<std::string(const std::string&)> responder;
    {
        std::lock_guard lock(mutex_);
        responder = responder_;
    }
    std::string bytes = responder ? responder(command) : answerTo(command, options, window_);
    if (bytes.empty()) {
        return;
    }
    if (options.answerDelayMs > 0) {
        answers_.push_back(
            {Clock::now() + std::chrono::milliseconds(options.answerDelayMs), std::move(bytes)});
    } else {
        outgoing_.push_back(Chunk{std::move(bytes)});
    }
}

void InstrumentSim::queueDueAnswers(Clock::time_point now) {
    while (!answers_.empty() && answers_.front().due <= now) {
        outgoing_.push_back(Chunk{std::move(answers_.front().bytes)});
        answers_.pop_front();
    }
}

void InstrumentSim::streamDue(const Options& options, Clock::time_point now) {
    if (replay_) {
        playDue(now);
        return;
    }
    if (!streaming(options)) {
        return;
    }
    flushOutgoing();
    if (options.rate < 0) {
        for (int i = 0; i < FullSpeedBatch && outgoing_.empty(); ++i) {
            queueStreamItem(options);
            flushOutgoing();
        }
        return;
    }
    auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / options.rate));
    if (now - nextItem_ > MaxLag) {
        nextItem_ = now;
    }
    // Deadlines are absolute, so late wake-ups are made up and high rates stay accurate. An
    // item that finds the line still busy (the program is not reading) is dropped.
    while (nextItem_ <= now) {
        if (outgoing_.empty()) {
            queueStreamItem(options);
            flushOutgoing();
        }
        nextItem_ += period;
    }
}

void InstrumentSim::queueStreamItem(const Options& options) {
    uint64_t index = itemIndex_++;
    if (options.unterminated) {
        // Sentence text without its terminator: never a CR anywhere, so never a CR LF.
        outgoing_.push_back(Chunk{formatSentence(plausibleReading(index))});
    } else if (options.garbage) {
        outgoing_.push_back(Chunk{junkLine(junk_) + std::string(Terminator), 0, Kind::Junk});
    } else {
        Reading reading = options.fixed ? *options.fixed : plausibleReading(index);
        outgoing_.push_back(
            Chunk{formatSentence(reading) + std::string(Terminator), 0, Kind::Sentence});
    }
}

bool InstrumentSim::replayWaiting() const {
    return replay_ && replayNext_ < replay_->lines.size();
}

void InstrumentSim::playDue(Clock::time_point now) {
    flushOutgoing();
    if (now - nextItem_ > MaxLag) {
        nextItem_ = now;
    }
    // Unlike the live stream, a line that finds the pty still busy waits for room: a replay
    // keeps every line of the recording.
    while (replayWaiting() && nextItem_ <= now && outgoing_.empty()) {
        const std::vector<ReplayLine>& lines = replay_->lines;
        outgoing_.push_back(
            Chunk{formatSentence(lines[replayNext_].reading) + std::string(Terminator), 0,
                  Kind::Sentence});
        flushOutgoing();
        ++replayPlayed_;
        if (++replayNext_ == lines.size()) {
            if (!replay_->loop) {
                if (replay_->ended) {
                    replay_->ended(replayPlayed_);
                }
                return;
            }
            replayNext_ = 0;
        }
        nextItem_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(lines[replayNext_].stepMs / replay_->speed));
    }
}

void InstrumentSim::flushOutgoing() {
    while (!outgoing_.empty()) {
        Chunk& chunk = outgoing_.front();
        ssize_t count =
            write(master_, chunk.bytes.data() + chunk.written, chunk.bytes.size() - chunk.written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;  // the pty is full; POLLOUT says when there is room again
        }
        chunk.written += static_cast<std::size_t>(count);
        if (chunk.written < chunk.bytes.size()) {
            return;
        }
        if (chunk.kind == Kind::Sentence) {
            ++sentencesSent_;
        } else if (chunk.kind == Kind::Junk) {
            ++junkLinesSent_;
        }
        if (chunk.rawTicket != 0) {
            std::lock_guard lock(mutex_);
            rawWritten_ = chunk.rawTicket;
            rawWrittenChanged_.notify_all();
        }
        outgoing_.pop_front();
    }
}
#endif

}  // namespace sim
