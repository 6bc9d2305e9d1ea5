#include "balance/view/announcer.h"

#include <QAccessibleWidget>

namespace {

class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(QWidget* window, const QString& text) : QWidget(window) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        setAccessibleName(text);
    }
};

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
};

QAccessibleInterface* noticeInterface(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (object->inherits("Notice")) {
        return new AccessibleNotice(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QObject(window), window_(window) {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(noticeInterface);
        installed = true;
    }
}

void Announcer::say(const QString& text) {
    auto* notice = new Notice(window_, text);
    notice->show();
    notices_.emplace_back(notice);
    if (notices_.size() > Kept) {
        delete notices_.front();
        notices_.pop_front();
    }
}

#include "announcer.moc"
