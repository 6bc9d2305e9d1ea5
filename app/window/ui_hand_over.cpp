/*
 * Installs a wake function that posts a privately registered event to one long-lived receiver,
 * whose handler runs the pending calls.
 */
#include "app/window/ui_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "link/hand_over.h"

namespace {

class HandOverReceiver : public QObject {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool event(QEvent* event) override {
        if (event->type() != eventType()) {
            return QObject::event(event);
        }
        uiHandOver().runPending();
        return true;
    }
};

}  // namespace

void connectHandOverToEventLoop() {
    static HandOverReceiver* receiver = new HandOverReceiver;  // lives in the UI thread for good
    // postEvent() may be called from any thread and takes ownership of the event, so nothing here
    // deletes it.
    uiHandOver().setWake(
        [] { QCoreApplication::postEvent(receiver, new QEvent(HandOverReceiver::eventType())); });
}
