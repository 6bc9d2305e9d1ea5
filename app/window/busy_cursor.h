#pragma once
// The hold: while an exchange or the port search holds the user-interface thread, the busy
// cursor shows and the window takes no input. Clicks and keys given meanwhile wait in the
// window system's queue; they are discarded when the hold ends, not handled afterwards. The
// window's repaints and the worker's handed-over calls still run.

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
