#pragma once
// Input and accessibility as the platform gives them, for tests of the window: input is queued
// the way a platform's input thread queues it, to be dispatched when the user-interface thread
// next handles its events; accessibility updates reach a handler a test installs.
#include <QPoint>
#include <Qt>

class QWidget;

// Made on the user-interface thread, where it registers the mouse and the keyboard as a
// platform does at its start; its queue functions may then be called from any thread.
class PlatformInput {
public:
    PlatformInput();
    // Queues a left-button press and release at pos, in the widget's coordinates, in the window
    // system's input queue; nothing is dispatched here.
    void queueMouseClick(QWidget* widget, QPoint pos) const;
    // Queues a key press and release for the widget's window.
    void queueKeyClick(QWidget* widget, Qt::Key key) const;
};

// Makes the platform's accessibility active, as a screen reader does, so that
// QAccessible::updateAccessibility hands events to an installed update handler.
void activateAccessibility();
