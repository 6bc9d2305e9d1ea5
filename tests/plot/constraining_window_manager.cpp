// A stand-in for a desktop's window manager, for tests on a virtual display: it maps every new
// window as asked and keeps windows inside the screen, granting a size request only up to the
// screen's height less 40 pixels (a panel and a title bar), as desktop window managers constrain
// a window that is taller than the screen. It runs until it is killed.
#include <X11/Xlib.h>

#include <algorithm>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int highest = DisplayHeight(display, DefaultScreen(display)) - 40;
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = std::min(request.height, highest);
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(display, request.window, request.value_mask, &changes);
        }
        XSync(display, False);
    }
}
