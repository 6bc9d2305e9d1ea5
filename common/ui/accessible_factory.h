#pragma once
// Gives each widget of a class (or of a class derived from it) an accessible interface of the
// program's own, in place of the one Qt would make. Header-only, as the other helpers here.
#include <QAccessible>
#include <QObject>

// Installs the factory once; the interface is made from the widget.
template <typename Widget, typename Interface>
void installAccessibleInterface() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (object == nullptr || !object->inherits(Widget::staticMetaObject.className())) {
                return nullptr;
            }
            return new Interface(static_cast<Widget*>(object));
        });
        return true;
    }();
    Q_UNUSED(installed);
}
