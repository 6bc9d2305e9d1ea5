#pragma once
// What the view tells a screen reader of its own accord, whatever has the focus: that a key did
// what it does ("vynulováno", "zvuk zapnut"), or a new state while the bar does not have the
// focus. An object of no size that assistive tools see as a notification, shown anew with each
// text: a screen reader speaks a notification when it shows.
#include <QString>
#include <QWidget>

class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);
    void say(const QString& text);
    // The text said last.
    QString said() const { return accessibleName(); }
};
