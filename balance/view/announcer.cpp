#include "balance/view/announcer.h"

#include <QAccessibleWidget>

namespace {

class AccessibleAnnouncer : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
};

QAccessibleInterface* announcerInterface(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (object->inherits("Announcer")) {
        return new AccessibleAnnouncer(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(announcerInterface);
        installed = true;
    }
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::say(const QString& text) {
    setAccessibleName(text);
    // Hidden first, so that the same text said twice shows twice.
    hide();
    show();
}
