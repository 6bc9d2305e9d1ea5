/*
 * Has a screen reader speak a text by showing an empty child widget that carries it as its
 * accessible name. The name is set before the widget is shown, so the text is there when the
 * notification is raised.
 */
#include "balance/view/announcer.h"

#include <QAccessibleWidget>

#include "common/ui/accessible_factory.h"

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

}  // namespace

Announcer::Announcer(QWidget* window) : QObject(window), window_(window) {
    installAccessibleInterface<Notice, AccessibleNotice>();
}

void Announcer::say(const QString& text) {
    auto* notice = new Notice(window_, text);
    notice->show();
    notices_.emplace_back(notice);
    if (notices_.size() > Kept) {
        // The window may have deleted the notice already; its QPointer is then null and the delete
        // does nothing.
        delete notices_.front();
        notices_.pop_front();
    }
}

#include "announcer.moc"
