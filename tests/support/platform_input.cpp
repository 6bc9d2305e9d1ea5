/*
 * Feeds mouse and key events into Qt's window system queue, below the widgets, so that they take
 * the path of real input. Each click is a press followed by a release, addressed to the native
 * window that holds the widget, and both wait there until the event loop runs.
 */
#include "tests/support/platform_input.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>
#include <QInputDevice>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// Null until the top-level widget has a native window, so show the widget first.
QWindow* windowOf(QWidget* widget) {
    return widget->window()->windowHandle();
}

}  // namespace

PlatformInput::PlatformInput() {
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
}

void PlatformInput::queueMouseClick(QWidget* widget, QPoint pos) const {
    const QPoint local = widget->mapTo(widget->window(), pos);
    const QPoint global = widget->mapToGlobal(pos);
    QWindow* window = windowOf(widget);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    // The first button argument is the state after the event: none is held any more.
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

void PlatformInput::queueKeyClick(QWidget* widget, Qt::Key key) const {
    QWindow* window = windowOf(widget);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier);
}

void activateAccessibility() {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}
