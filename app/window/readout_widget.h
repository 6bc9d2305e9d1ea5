#pragma once
// One live read-out: a sunken panel showing a short text right-aligned in the colours and font
// its owner sets. A text too wide for the box is drawn smaller, so that no character is lost.
// Assistive tools get what it measures as its name and the text it shows through the Text
// interface, and hear of a change at most twice a second.
#include <QFont>
#include <QFrame>
#include <QGlyphRun>
#include <QString>
#include <QTimer>
#include <chrono>
#include <vector>

class ReadoutFace;

class TReadout : public QFrame {
    Q_OBJECT

public:
    TReadout(const QString& text, QWidget* parent);

    // When a new text is painted: with the next painting of the window (as a label's), or only
    // once paintPending() asks for it.
    enum class Paint { Now, Later };

    QString text() const { return text_; }
    void setText(const QString& text, Paint when = Paint::Now);
    // Paints the text if it is not the one on the screen.
    void paintPending();
    // The text on the screen: the one of the latest painting.
    QString paintedText() const { return painted_; }
    static constexpr Qt::Alignment alignment() { return Qt::AlignRight | Qt::AlignVCenter; }

    // The font the text is drawn with: font(), or a smaller size of it for a text too wide.
    QFont drawnFont() const;
    // Where the text's offset-th character is drawn, in the read-out's coordinates.
    QRectF characterRect(int offset) const;
    // The character drawn at point (the read-out's coordinates); -1 where there is none.
    int offsetAt(QPointF point) const;

signals:
    // Assistive tools were told that the text is now text.
    void announced(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitAnew();
    // Lays the text out when it is needed (painted, or asked for by assistive tools), so that a
    // text overtaken before it was painted costs nothing.
    void layOutIfNeeded() const;
    QRectF textRoom() const;
    const ReadoutFace& face(int pixelSize) const;
    QRect changedRect() const;
    void noteChangeForAssistiveTools();
    void announce();

    QString text_;
    QString painted_;
    const ReadoutFace* paintedFace_ = nullptr;  // how painted_ was drawn
    qreal paintedLeft_ = 0;
    QRectF room_;                                    // where the text may be drawn
    mutable std::vector<const ReadoutFace*> faces_;  // by pixel size, as they are needed
    mutable bool laidOut_ = false;
    mutable const ReadoutFace* face_ = nullptr;
    mutable QGlyphRun glyphs_;  // the text's glyphs, placed from origin_
    mutable QPointF origin_;    // on the base line
    QString announced_;
    std::chrono::steady_clock::time_point lastAnnounced_;
    QTimer announceLater_;
};
