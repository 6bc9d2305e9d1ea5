#pragma once
// A label whose new text the user must hear at once, such as a state that has just changed.
// Header-only, so that the balance view's library and the main window's can both use it.
#include <QAccessible>
#include <QLabel>
#include <QString>

// Shows the text on the label; a new text is announced to assistive tools. Twice, because no
// one event reaches them everywhere: as an alert, which the Windows bridge sounds and Linux's
// AT-SPI bridge drops, and as a change of the label's text (the former text deleted, the new
// one inserted), which the AT-SPI bridge hands on to a screen reader.
inline void showAnnounced(QLabel* label, const QString& text) {
    const QString former = label->text();
    if (text == former) {
        return;
    }
    label->setText(text);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleTextUpdateEvent change(label, 0, former, text);
    QAccessible::updateAccessibility(&change);
}
