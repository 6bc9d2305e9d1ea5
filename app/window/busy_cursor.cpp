#include "app/window/busy_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

class InputDiscarder : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

InputDiscarder* discarder() {
    static InputDiscarder* instance = new InputDiscarder;  // lives in the UI thread for good
    return instance;
}

int HoldDepth = 0;

// Dispatches, into the discarder, the input the window system queued during the hold. Two
// passes: on some platforms the first only moves the window system's input into Qt's queue.
void discardQueuedInput() {
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::processEvents();
    }
}

}  // namespace

BusyCursor::BusyCursor() {
    if (HoldDepth++ == 0) {
        QCoreApplication::instance()->installEventFilter(discarder());
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    if (--HoldDepth == 0) {
        discardQueuedInput();
        QCoreApplication::instance()->removeEventFilter(discarder());
    }
    QApplication::restoreOverrideCursor();
}
