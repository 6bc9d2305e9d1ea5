#include "balance/sound/balance_sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "balance/sound/sound_output.h"
#include "balance/sound/tone_generator.h"

// What the caller and the writer share, under the mutex. It outlives the BalanceSound while the
// writer finishes.
struct SoundShared {
    std::mutex mutex;
    std::condition_variable mailCame;
    // The caller's: the frames' cue and signals, taken before each block.
    SoundCue cue;
    bool chime = false;
    bool readingsStopped = false;
    double volume = BalanceSound::DefaultVolume;
    bool changed = true;
    // The caller's orders.
    bool on = false;          // started, not stopped since
    bool startAsked = false;  // a start the writer has not taken yet
    bool probeAsked = false;
    bool ended = false;  // the BalanceSound is gone
    // The writer's.
    bool open = false;
    std::string failure;
    std::function<void()> changedCallback;

    void tellChanged() const {
        if (changedCallback) {
            changedCallback();
        }
    }
};

namespace {

std::string noOutputText(const std::string& reason) {
    return std::string(NoSoundOutputText) + ": " + reason;
}

void toSamples(std::span<const float> levels, std::span<int16_t> samples) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        samples[i] = static_cast<int16_t>(std::lrint(std::clamp(levels[i], -1.0f, 1.0f) * 32767));
    }
}

// Opens the output when asked, writes block after block while anything sounds (while nothing
// does, it waits for the next change instead, and the output, given nothing, is silent), and
// fades out and closes the output when stopped.
class SoundWriter {
public:
    explicit SoundWriter(std::shared_ptr<SoundShared> shared) : shared_(std::move(shared)) {}

    void run() {
        for (;;) {
            std::unique_lock lock(shared_->mutex);
            shared_->mailCame.wait(lock, [&] { return due(); });
            if (output_) {
                takeMail();
                lock.unlock();
                play();
            } else if (shared_->ended) {
                return;
            } else if (shared_->probeAsked) {
                shared_->probeAsked = false;
                lock.unlock();
                probe();
            } else {
                shared_->startAsked = false;
                lock.unlock();
                open();
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    bool wanted() const { return shared_->on && !shared_->ended; }

    bool due() const {
        const SoundShared& s = *shared_;
        if (!output_) {
            return s.ended || s.probeAsked || (s.on && s.startAsked);
        }
        return !wanted() || s.changed || s.probeAsked || s.startAsked || !generator_.silent();
    }

    // Under the lock, with the output open.
    void takeMail() {
        SoundShared& s = *shared_;
        if (s.probeAsked || s.startAsked) {
            s.probeAsked = false;
            s.startAsked = false;
            s.tellChanged();  // the output is there
        }
        stopping_ = !wanted();
        if (stopping_) {
            generator_.setCue({});
        } else if (s.changed) {
            generator_.setVolume(s.volume);
            generator_.setCue(s.cue);
            if (s.chime) {
                generator_.chime();
            }
            if (s.readingsStopped) {
                generator_.signalReadingsStopped();
            }
            s.chime = false;
            s.readingsStopped = false;
            s.changed = false;
        }
    }

    void probe() {
        std::string reason;
        bool available = SoundOutput::open(reason) != nullptr;
        std::lock_guard lock(shared_->mutex);
        shared_->failure = available ? "" : noOutputText(reason);
        shared_->tellChanged();
    }

    void open() {
        std::string reason;
        std::unique_ptr<SoundOutput> output = SoundOutput::open(reason);
        std::lock_guard lock(shared_->mutex);
        if (!output) {
            shared_->failure = noOutputText(reason);
        } else {
            output_ = std::move(output);
            std::size_t block = SoundOutput::BlockSamples * output_->channels();
            generator_.setChannels(output_->channels());
            levels_.resize(block);
            samples_.resize(block);
            paused_ = false;
            shared_->open = true;
            shared_->failure.clear();
        }
        shared_->tellChanged();
    }

    void close(const std::string& failure) {
        output_.reset();
        std::lock_guard lock(shared_->mutex);
        shared_->open = false;
        if (!failure.empty()) {
            shared_->failure = noOutputText(failure);
        }
        shared_->tellChanged();
    }

    void play() {
        // Surely played out by then.
        constexpr auto BufferPlayed = std::chrono::milliseconds(2 * SoundOutput::BufferMs);
        if (generator_.silent()) {
            if (stopping_) {
                output_->drain();
                close("");
            } else if (!paused_) {
                paused_ = true;
                pausedAt_ = Clock::now();
            }
            return;
        }
        if (paused_ && Clock::now() - pausedAt_ >= BufferPlayed) {
            output_->restart();
        }
        std::string reason;
        if (paused_ && !writeLead(reason)) {
            close(reason);
            return;
        }
        paused_ = false;
        generator_.generate(levels_);
        toSamples(levels_, samples_);
        if (!output_->write(samples_, reason)) {
            close(reason);
        }
    }

    // After a pause in the writing the stream has run dry, or is about to: a server may then
    // leave out the first few milliseconds of what comes next (it counts the time as played, or
    // its sink rewinds to play it at once). Silence first, so that a tone's rise is never cut.
    bool writeLead(std::string& reason) {
        std::fill(samples_.begin(), samples_.end(), int16_t{0});
        for (int block = 0; block < LeadBlocks; ++block) {
            if (!output_->write(samples_, reason)) {
                return false;
            }
        }
        return true;
    }

    static constexpr int LeadBlocks = 2;

    std::shared_ptr<SoundShared> shared_;
    std::unique_ptr<SoundOutput> output_;
    ToneGenerator generator_{SoundOutput::SampleRate};
    std::vector<float> levels_ = std::vector<float>(SoundOutput::BlockSamples);
    std::vector<int16_t> samples_ = std::vector<int16_t>(SoundOutput::BlockSamples);
    bool stopping_ = false;
    bool paused_ = false;
    Clock::time_point pausedAt_;
};

// The writers still running. Never destroyed: a writer may end after the process has begun to.
struct RunningWriters {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningWriters& runningWriters() {
    static auto* writers = new RunningWriters;
    return *writers;
}

// The end of the process waits a while for the writers still closing their outputs: a writer
// that ran on while the libraries it uses are taken down would crash the program's end. A
// sound server that hangs holds the end no longer than the bound.
struct WritersAwaitedAtExit {
    static constexpr std::chrono::seconds Bound{3};
    ~WritersAwaitedAtExit() {
        RunningWriters& writers = runningWriters();
        std::unique_lock lock(writers.mutex);
        writers.ended.wait_for(lock, Bound, [&] { return writers.count == 0; });
    }
};

}  // namespace

BalanceSound::BalanceSound(std::function<void()> changed)
    : shared_(std::make_shared<SoundShared>()) {
    shared_->changedCallback = std::move(changed);
    RunningWriters& writers = runningWriters();
    static WritersAwaitedAtExit awaitedAtExit;
    {
        std::lock_guard lock(writers.mutex);
        ++writers.count;
    }
    // The writer may be waiting for the server when the sound is destroyed: the view does not
    // wait for it, only the end of the process does, for a bounded time.
    std::thread([shared = shared_, &writers] {
        SoundWriter(shared).run();
        std::lock_guard lock(writers.mutex);
        --writers.count;
        writers.ended.notify_all();
    }).detach();
}

BalanceSound::~BalanceSound() {
    order([](SoundShared& s) {
        s.ended = true;
        s.changedCallback = nullptr;
        return true;
    });
}

void BalanceSound::probe() {
    order([](SoundShared& s) {
        s.probeAsked = true;
        s.failure.clear();
        return true;
    });
}

void BalanceSound::start() {
    order([](SoundShared& s) {
        if (s.on && s.open) {
            return false;
        }
        s.on = true;
        s.startAsked = true;
        s.failure.clear();
        // The signals of the frames before the start are past.
        s.chime = false;
        s.readingsStopped = false;
        s.changed = true;
        return true;
    });
}

void BalanceSound::stop() {
    order([](SoundShared& s) {
        s.on = false;
        return s.open;
    });
}

bool BalanceSound::running() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->on && shared_->open;
}

std::string BalanceSound::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

void BalanceSound::setVolume(double volume) {
    order([volume](SoundShared& s) {
        if (s.volume == volume) {
            return false;
        }
        s.volume = volume;
        s.changed = true;
        return s.open;
    });
}

void BalanceSound::update(const SoundInput& input) {
    SoundStep step = tracker_.update(input);
    order([&step](SoundShared& s) {
        if (step.cue == s.cue && !step.chime && !step.readingsStopped) {
            return false;
        }
        s.cue = step.cue;
        s.chime = s.chime || step.chime;
        s.readingsStopped = s.readingsStopped || step.readingsStopped;
        s.changed = true;
        return s.open;  // a closed output takes no cue: the writer sleeps on
    });
}

void BalanceSound::order(const std::function<bool(SoundShared&)>& change) {
    bool writerLooks = false;
    {
        std::lock_guard lock(shared_->mutex);
        writerLooks = change(*shared_);
    }
    if (writerLooks) {
        shared_->mailCame.notify_one();
    }
}
