#pragma once
// One observer of the decoded readings (the balance view while it is open): DecodeSentence and
// the watchdog tell it, on the user-interface thread; with none registered they do nothing more.
#include "link/sentence.h"

class ReadingObserver {
public:
    // acceptedAt: when the receive worker accepted its sentence, never earlier than the reading
    // before's.
    virtual void readingDecoded(const Reading& reading, AcceptanceTime acceptedAt) = 0;
    // The watchdog has blanked the read-outs: no reading for a second; linkOpen tells whether the
    // instrument's port is open (then nothing comes), or closed (the device went away, or the port
    // could not be opened). Told again each second while no reading comes.
    virtual void readingsBlanked(bool linkOpen) = 0;

protected:
    ~ReadingObserver() = default;
};

// The registered observer, or null. Set and cleared by the observer itself.
inline ReadingObserver* RegisteredReadingObserver = nullptr;

inline void tellReadingDecoded(const Reading& reading, AcceptanceTime acceptedAt) {
    if (RegisteredReadingObserver != nullptr) {
        RegisteredReadingObserver->readingDecoded(reading, acceptedAt);
    }
}

inline void tellReadingsBlanked(bool linkOpen) {
    if (RegisteredReadingObserver != nullptr) {
        RegisteredReadingObserver->readingsBlanked(linkOpen);
    }
}
