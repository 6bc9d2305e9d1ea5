#pragma once
// What the view tells a screen reader of its own accord, whatever has the focus: that a key did
// what it does ("vynulováno", "zvuk zapnut"), a new state, a new choice in a list. Each text is
// a notification of its own, an object of no size that is shown once: a screen reader speaks a
// notification when it shows, and reads its text when it comes to the event, which may be after
// the next text has come.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>

class Announcer : public QObject {
    Q_OBJECT

public:
    // The notifications are parts of the window.
    explicit Announcer(QWidget* window);
    void say(const QString& text);

private:
    // The latest notifications; older ones are deleted.
    static constexpr std::size_t Kept = 8;
    QWidget* window_;
    std::deque<QPointer<QWidget>> notices_;
};
