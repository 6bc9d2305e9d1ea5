#pragma once
// PulseAudio's calls failing for the sound's real code: while a FailingPulse lives, the chosen
// call fails as when the system has no memory left or the stream is in no state to take samples.
// The test executable that uses it defines these functions itself, so they take the library's
// place for every call the program's code makes in it; otherwise they pass the call on.
class FailingPulse {
public:
    enum Call {
        MainLoop,     // pa_mainloop_new: null, errno ENOMEM
        Context,      // pa_context_new: null, errno ENOMEM
        StreamWrite,  // pa_stream_write: -PA_ERR_BADSTATE
    };
    explicit FailingPulse(Call call);
    ~FailingPulse();
    FailingPulse(const FailingPulse&) = delete;
    FailingPulse& operator=(const FailingPulse&) = delete;
};
