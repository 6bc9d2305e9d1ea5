#pragma once
// Labels that show a value. For assistive tools the name says what the value is and the text
// (the Text interface and the value) gives the value itself; a plain accessible name on a QLabel
// would replace its text instead.
#include <QLabel>
#include <QString>

class ValueLabel : public QLabel {
    Q_OBJECT

public:
    ValueLabel(const QString& name, QWidget* parent);
};

// The interface of a ValueLabel for assistive tools; installed once, by the first ValueLabel.
void installValueLabelAccessibility();
