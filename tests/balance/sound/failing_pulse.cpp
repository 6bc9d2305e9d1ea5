/*
 * Three PulseAudio functions are defined here. Each compares the shared Failing value with its own
 * Call, then either returns that call's error or forwards to the next definition the dynamic
 * linker finds. The constructor sets the value and the destructor clears it, so two objects must
 * not overlap: the first one destroyed ends the failure for both.
 */
#include "tests/balance/sound/failing_pulse.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int NoneFails = -1;
std::atomic<int> Failing = NoneFails;

template <typename Function>
Function* libraryFunction(const char* name) {
    // RTLD_NEXT starts the search after the object holding this code; an ordinary lookup could
    // find the function defined here and recurse.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

bool fails(FailingPulse::Call call) {
    return Failing == call;
}

}  // namespace

FailingPulse::FailingPulse(Call call) {
    Failing = call;
}

FailingPulse::~FailingPulse() {
    Failing = NoneFails;
}

pa_mainloop* pa_mainloop_new() {
    if (fails(FailingPulse::MainLoop)) {
        errno = ENOMEM;
        return nullptr;
    }
    return libraryFunction<pa_mainloop*()>("pa_mainloop_new")();
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name) {
    if (fails(FailingPulse::Context)) {
        errno = ENOMEM;
        return nullptr;
    }
    return libraryFunction<pa_context*(pa_mainloop_api*, const char*)>("pa_context_new")(api, name);
}

int pa_stream_write(pa_stream* stream, const void* data, size_t bytes, pa_free_cb_t free,
                    int64_t offset, pa_seek_mode_t seek) {
    if (fails(FailingPulse::StreamWrite)) {
        return -PA_ERR_BADSTATE;
    }
    return libraryFunction<int(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t,
                               pa_seek_mode_t)>("pa_stream_write")(stream, data, bytes, free,
                                                                   offset, seek);
}
