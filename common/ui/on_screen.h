#pragma once
// Puts a top-level window wholly inside its screen's free area (the screen without its task
// bar), by the rule of common/window_place.h. Header-only, so that the main window and the
// balance view can both use it.
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "common/window_place.h"

// The title and the borders around the window's inside, where it has them already (once shown).
inline QMargins frameBorder(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The largest inside the window can have on its screen's free area.
inline QSize roomInside(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return {};
    }
    return screen->availableGeometry().marginsRemoved(frameBorder(window)).size();
}

// Moves the window back into the free area and makes it smaller where it is larger, but its
// inside never smaller than `leastInside`.
inline void keepOnScreen(QWidget* window, QSize leastInside) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QMargins border = frameBorder(window);
    const QSize least = leastInside.grownBy(border);
    const Area place = placeWithin({room.x(), room.y(), room.width(), room.height()},
                                   {frame.x(), frame.y(), frame.width(), frame.height()},
                                   {least.width(), least.height()});
    window->setGeometry(QRect(place.left, place.top, place.width, place.height) - border);
}
