#pragma once
// Labels that show a value. For assistive tools the name says what the value is and the text
// (the Text interface and the value) gives the value itself; a plain accessible name on a QLabel
// would replace its text instead.
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QString>

class ValueLabel : public QLabel {
    Q_OBJECT

public:
    ValueLabel(const QString& name, QWidget* parent);
};

// A ValueLabel for large digits. Qt draws a glyph larger than 64 pixels as a path every time,
// which is slow (docs/performance.md, its appendix); this label draws each character once into a
// pixmap and then copies it, so that a changing value costs little to repaint.
class BigDigitsLabel : public ValueLabel {
    Q_OBJECT

public:
    using ValueLabel::ValueLabel;
    // As high as the text's glyphs, not its whole line: the empty top above the capitals and the
    // room for descenders the text lacks are left out.
    void fitHeightTo(const QString& widest);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QPixmap& glyph(QChar character);

    QHash<QChar, QPixmap> glyphs_;
    int baselineFromBottom_ = -1;  // while fitted, else the line's descent
};

// The interface of a ValueLabel for assistive tools; installed once, by the first ValueLabel.
void installValueLabelAccessibility();
