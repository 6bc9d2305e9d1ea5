/*
 * Sends the close request as a client message over an X connection opened for this one call.
 */
#include "tests/app/window_manager_close.h"

#include <X11/Xlib.h>

bool askWindowToClose(const std::string& displayName, unsigned long window) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        return false;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // A nonzero status says only that the event was put into its wire form, not that the program
    // has acted on it.
    bool sent = XSendEvent(display, window, False, NoEventMask, &message) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}
