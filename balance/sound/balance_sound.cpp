#include "balance/sound/balance_sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "balance/sound/tone_generator.h"

namespace {

std::string noOutputText(const std::string& reason) {
    return std::string(NoSoundOutputText) + ": " + reason;
}

void toSamples(std::span<const float> levels, std::span<int16_t> samples) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        samples[i] = static_cast<int16_t>(std::lrint(std::clamp(levels[i], -1.0f, 1.0f) * 32767));
    }
}

}  // namespace

BalanceSound::~BalanceSound() {
    stop();
}

std::optional<std::string> BalanceSound::missingOutput() {
    std::string reason;
    if (SoundOutput::open(reason)) {
        return std::nullopt;
    }
    return noOutputText(reason);
}

bool BalanceSound::start() {
    if (running()) {
        return true;
    }
    stop();
    std::string reason;
    std::unique_ptr<SoundOutput> output = SoundOutput::open(reason);
    std::lock_guard lock(mutex_);
    if (!output) {
        failed_ = true;
        failure_ = noOutputText(reason);
        return false;
    }
    failed_ = false;
    failure_.clear();
    // The signals of the frames before the start are past.
    mail_.chime = false;
    mail_.readingsStopped = false;
    mail_.changed = true;
    mail_.stop = false;
    writer_ = std::thread(&BalanceSound::write, this, std::move(output));
    return true;
}

void BalanceSound::stop() {
    if (!writer_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        mail_.stop = true;
    }
    mailCame_.notify_one();
    writer_.join();
}

bool BalanceSound::running() const {
    std::lock_guard lock(mutex_);
    return writer_.joinable() && !failed_;
}

std::string BalanceSound::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void BalanceSound::setVolume(double volume) {
    {
        std::lock_guard lock(mutex_);
        if (mail_.volume == volume) {
            return;
        }
        mail_.volume = volume;
        mail_.changed = true;
    }
    mailCame_.notify_one();
}

void BalanceSound::update(const SoundInput& input) {
    SoundStep step = tracker_.update(input);
    {
        std::lock_guard lock(mutex_);
        if (step.cue == mail_.cue && !step.chime && !step.readingsStopped) {
            return;
        }
        mail_.cue = step.cue;
        mail_.chime = mail_.chime || step.chime;
        mail_.readingsStopped = mail_.readingsStopped || step.readingsStopped;
        mail_.changed = true;
    }
    mailCame_.notify_one();
}

void BalanceSound::fail(const std::string& reason) {
    std::lock_guard lock(mutex_);
    failed_ = true;
    failure_ = noOutputText(reason);
}

// Writes block after block while anything sounds; while nothing does, it waits for the next
// change instead, and the output, given nothing, is silent.
void BalanceSound::write(std::unique_ptr<SoundOutput> output) {
    using Clock = std::chrono::steady_clock;
    // Surely played out by then.
    constexpr auto BufferPlayed = std::chrono::milliseconds(2 * SoundOutput::BufferMs);
    ToneGenerator generator(SoundOutput::SampleRate);
    std::vector<float> levels(SoundOutput::BlockSamples);
    std::vector<int16_t> samples(SoundOutput::BlockSamples);
    bool paused = false;
    Clock::time_point pausedAt;
    bool stopping = false;
    while (!(stopping && generator.silent())) {
        {
            std::unique_lock lock(mutex_);
            mailCame_.wait(lock,
                           [&] { return mail_.stop || mail_.changed || !generator.silent(); });
            if (mail_.stop) {
                stopping = true;
                generator.setCue({});
            } else if (mail_.changed) {
                generator.setVolume(mail_.volume);
                generator.setCue(mail_.cue);
                if (mail_.chime) {
                    generator.chime();
                }
                if (mail_.readingsStopped) {
                    generator.signalReadingsStopped();
                }
                mail_.chime = false;
                mail_.readingsStopped = false;
                mail_.changed = false;
            }
        }
        if (generator.silent()) {
            if (!paused) {
                paused = true;
                pausedAt = Clock::now();
            }
            continue;
        }
        if (paused && Clock::now() - pausedAt >= BufferPlayed) {
            output->restart();
        }
        paused = false;
        generator.generate(levels);
        toSamples(levels, samples);
        std::string reason;
        if (!output->write(samples, reason)) {
            fail(reason);
            return;
        }
    }
    output->drain();
}
