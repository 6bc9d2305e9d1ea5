// The sound output on Windows: waveOut on the default device, a few short buffers in turn.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "balance/sound/sound_error_text_win.h"
#include "balance/sound/sound_output.h"

namespace {

class WaveOutput : public SoundOutput {
public:
    // Together the buffers hold BufferMs.
    static constexpr int Buffers = BufferMs / BlockMs;

    WaveOutput(HWAVEOUT device, HANDLE done, int channels)
        : device_(device), done_(done), channels_(channels) {
        for (std::vector<int16_t>& data : data_) {
            data.resize(blockLength());
        }
    }

    ~WaveOutput() override {
        waveOutReset(device_);
        for (WAVEHDR& header : headers_) {
            waveOutUnprepareHeader(device_, &header, sizeof header);
        }
        waveOutClose(device_);
        CloseHandle(done_);
    }

    bool write(std::span<const int16_t> samples, std::string& reason) override {
        while (!samples.empty()) {
            std::size_t count = std::min(samples.size(), blockLength());
            if (!writeBlock(samples.first(count), reason)) {
                return false;
            }
            samples = samples.subspan(count);
        }
        return true;
    }

    void drain() override {
        for (WAVEHDR& header : headers_) {
            if (!waitUntilPlayed(header)) {
                return;
            }
        }
    }

    // The buffers are played in turn whatever the pauses between them.
    void restart() override {}

    int channels() const override { return channels_; }

private:
    std::size_t blockLength() const { return static_cast<std::size_t>(BlockSamples * channels_); }

    // The device signals the event each time it is done with a buffer. False when it has not
    // been done with this one for the patience.
    bool waitUntilPlayed(const WAVEHDR& header) {
        ULONGLONG giveUp = GetTickCount64() + static_cast<ULONGLONG>(patience().count());
        while ((header.dwFlags & WHDR_INQUEUE) != 0) {
            if (GetTickCount64() > giveUp) {
                return false;
            }
            WaitForSingleObject(done_, BlockMs);
        }
        return true;
    }

    bool writeBlock(std::span<const int16_t> samples, std::string& reason) {
        WAVEHDR& header = headers_[next_];
        std::vector<int16_t>& data = data_[next_];
        if (!waitUntilPlayed(header)) {
            reason = SoundTimedOutText;
            return false;
        }
        waveOutUnprepareHeader(device_, &header, sizeof header);
        std::copy(samples.begin(), samples.end(), data.begin());
        header = {};
        header.lpData = reinterpret_cast<LPSTR>(data.data());
        header.dwBufferLength = static_cast<DWORD>(samples.size_bytes());
        MMRESULT result = waveOutPrepareHeader(device_, &header, sizeof header);
        if (result == MMSYSERR_NOERROR) {
            result = waveOutWrite(device_, &header, sizeof header);
        }
        if (result != MMSYSERR_NOERROR) {
            reason = waveOutErrorText(result);
            return false;
        }
        next_ = (next_ + 1) % Buffers;
        return true;
    }

    HWAVEOUT device_;
    HANDLE done_;
    int channels_;
    std::array<WAVEHDR, Buffers> headers_{};
    std::array<std::vector<int16_t>, Buffers> data_;
    int next_ = 0;
};

}  // namespace

// The wide call: the ANSI one gives the text in the system's code page, which read as UTF-8 shows
// each letter with a diacritic of a Czech Windows as a replacement character.
std::string waveOutErrorText(unsigned result) {
    wchar_t text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) != MMSYSERR_NOERROR) {
        return "waveOut " + std::to_string(result);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
        return "waveOut " + std::to_string(result);
    }
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

namespace {

// Stereo where the default device has two channels or more, mono where it has one or does not
// say: the channels of the audio engine's mix for it (waveOut tells two whatever it has).
WORD deviceChannels() {
    HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    WAVEFORMATEX* mix = nullptr;
    WORD channels = 1;
    if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                   __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&devices))) &&
        SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
        SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(&client))) &&
        SUCCEEDED(client->GetMixFormat(&mix))) {
        channels = mix->nChannels >= 2 ? 2 : 1;
    }
    CoTaskMemFree(mix);
    for (IUnknown* held : std::initializer_list<IUnknown*>{client, device, devices}) {
        if (held != nullptr) {
            held->Release();
        }
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return channels;
}

MMRESULT openDevice(HWAVEOUT& device, HANDLE done, WORD channels) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = SoundOutput::SampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(sizeof(int16_t) * channels);
    format.nAvgBytesPerSec = SoundOutput::SampleRate * format.nBlockAlign;
    return waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                       CALLBACK_EVENT);
}

}  // namespace

// A device that takes no stereo stream is given mono.
std::unique_ptr<SoundOutput> SoundOutput::open(std::string& reason) {
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (done == nullptr) {
        reason = "CreateEvent " + std::to_string(GetLastError());
        return nullptr;
    }
    HWAVEOUT device = nullptr;
    WORD channels = deviceChannels();
    MMRESULT result = openDevice(device, done, channels);
    if (result == WAVERR_BADFORMAT && channels == 2) {
        channels = 1;
        result = openDevice(device, done, channels);
    }
    if (result != MMSYSERR_NOERROR) {
        CloseHandle(done);
        reason = waveOutErrorText(result);
        return nullptr;
    }
    return std::make_unique<WaveOutput>(device, done, channels);
}
