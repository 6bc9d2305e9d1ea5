#include "app/window/readout_widget.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "common/ui/read_only_text_accessible.h"
#include "link/readout_fit.h"

namespace {

// A text drawn smaller than this would no longer read at a glance; none of the program's
// texts gets near it.
constexpr int SmallestPixelSize = 8;
// Black kept between the frame and a text that fills the box.
constexpr double LeftMargin = 2;

using Clock = std::chrono::steady_clock;

struct Glyph {
    quint32 index;
    qreal advance;
};

}  // namespace

// The read-outs' font at one pixel size, each character shaped once: the read-outs show few
// characters (digits, signs, units), so a new text is laid out from these without shaping it
// anew, which cost more than all else a sentence does on the user-interface thread.
class ReadoutFace {
public:
    static const ReadoutFace& of(const QFont& font, int pixelSize) {
        static std::map<std::pair<QString, int>, std::unique_ptr<ReadoutFace>> faces;
        std::unique_ptr<ReadoutFace>& face = faces[{font.key(), pixelSize}];
        if (!face) {
            QFont sized = font;
            sized.setPixelSize(pixelSize);
            face = std::make_unique<ReadoutFace>(sized);
        }
        return *face;
    }

    explicit ReadoutFace(const QFont& font)
        : font_(font), raw_(QRawFont::fromFont(font)), metrics_(font) {}

    const QFont& font() const { return font_; }
    const QRawFont& rawFont() const { return raw_; }
    const QFontMetricsF& metrics() const { return metrics_; }

    const Glyph& glyph(QChar character) const {
        auto found = glyphs_.find(character.unicode());
        if (found != glyphs_.end()) {
            return *found;
        }
        QList<quint32> indexes = raw_.glyphIndexesForString(QString(character));
        quint32 index = indexes.value(0);
        qreal advance = metrics_.horizontalAdvance(character);
        return *glyphs_.insert(character.unicode(), Glyph{index, advance});
    }

    qreal width(const QString& text) const {
        qreal width = 0;
        for (QChar character : text) {
            width += glyph(character).advance;
        }
        return width;
    }

private:
    QFont font_;
    QRawFont raw_;
    QFontMetricsF metrics_;
    mutable QHash<char16_t, Glyph> glyphs_;
};

namespace {

// The read-out as assistive tools see it: static text named after what it measures, whose
// Text interface gives the text as drawn.
class ReadoutAccessible : public ReadOnlyTextAccessible {
public:
    explicit ReadoutAccessible(TReadout* readout) : ReadOnlyTextAccessible(readout) {}

    TReadout* readout() const { return static_cast<TReadout*>(widget()); }
    QString shown() const override { return readout()->text(); }

    QRect characterRect(int offset) const override {
        QRectF local = readout()->characterRect(offset);
        if (local.isEmpty()) {
            return {};
        }
        return QRect(readout()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return readout()->offsetAt(readout()->mapFromGlobal(point));
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        if (offset < 0 || offset >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return QStringLiteral("font-size:%1px;").arg(readout()->drawnFont().pixelSize());
    }
};

QAccessibleInterface* accessibleReadout(const QString& className, QObject* object) {
    if (className == QLatin1String(TReadout::staticMetaObject.className())) {
        return new ReadoutAccessible(static_cast<TReadout*>(object));
    }
    return nullptr;
}

}  // namespace

TReadout::TReadout(const QString& text, QWidget* parent) : QFrame(parent), text_(text) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleReadout);
        return true;
    }();
    (void)factoryInstalled;
    setAttribute(Qt::WA_OpaquePaintEvent);  // paints all of itself: nothing beneath is drawn
    announced_ = text_;
    announceLater_.setSingleShot(true);
    connect(&announceLater_, &QTimer::timeout, this, &TReadout::announce);
    fitAnew();
}

void TReadout::setText(const QString& text, Paint when) {
    if (text != text_) {
        text_ = text;
        laidOut_ = false;
        noteChangeForAssistiveTools();
    }
    if (when == Paint::Now) {
        paintPending();
    }
}

void TReadout::paintPending() {
    if (painted_ != text_) {
        update(changedRect());
    }
}

// What differs between the text on the screen and the new one: the characters that changed,
// when both have as many characters, drawn the same size from the same place (a new reading
// mostly changes a digit or two); otherwise all inside the frame, which stays as it is.
QRect TReadout::changedRect() const {
    layOutIfNeeded();
    if (painted_.size() != text_.size() || paintedFace_ != face_ || paintedLeft_ != origin_.x()) {
        return contentsRect();
    }
    qsizetype first = 0;
    while (painted_[first] == text_[first]) {
        ++first;
    }
    qsizetype last = text_.size() - 1;
    while (painted_[last] == text_[last]) {
        --last;
    }
    // A glyph's ink may reach a little past its advance, into its neighbours.
    const qreal overhang = std::ceil(face_->font().pixelSize() / 6.0);
    const qreal left = origin_.x() + face_->width(text_.left(first)) - overhang;
    const qreal right = origin_.x() + face_->width(text_.left(last + 1)) + overhang;
    const QRect inside = contentsRect();
    return QRectF(left, inside.top(), right - left, inside.height()).toAlignedRect() & inside;
}

QRectF TReadout::textRoom() const {
    // Right inset as a framed label has it: half an "x" of the read-out's font.
    const int rightInset = QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')) / 2;
    return QRectF(contentsRect()).adjusted(LeftMargin, 0, -rightInset, 0);
}

QFont TReadout::drawnFont() const {
    layOutIfNeeded();
    return face_->font();
}

// Called when the font or the room for the text changes.
void TReadout::fitAnew() {
    room_ = textRoom();
    faces_.assign(static_cast<std::size_t>(std::max(font().pixelSize(), SmallestPixelSize)) + 1,
                  nullptr);
    laidOut_ = false;
}

const ReadoutFace& TReadout::face(int pixelSize) const {
    const ReadoutFace*& face = faces_[static_cast<std::size_t>(pixelSize)];
    if (!face) {
        face = &ReadoutFace::of(font(), pixelSize);
    }
    return *face;
}

void TReadout::layOutIfNeeded() const {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    const QRectF& room = room_;
    const int size = fittingPixelSize(
        font().pixelSize(), SmallestPixelSize,
        [this](int pixelSize) { return face(pixelSize).width(text_); }, room.width());
    face_ = &face(size);
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal x = 0;
    for (QChar character : text_) {
        const Glyph& glyph = face_->glyph(character);
        indexes.append(glyph.index);
        positions.append(QPointF(x, 0));
        x += glyph.advance;
    }
    glyphs_.setRawFont(face_->rawFont());
    glyphs_.setGlyphIndexes(indexes);
    glyphs_.setPositions(positions);
    const QFontMetricsF& metrics = face_->metrics();
    origin_ = QPointF(room.right() - x,
                      room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent());
}

QRectF TReadout::characterRect(int offset) const {
    if (offset < 0 || offset >= text_.size()) {
        return {};
    }
    layOutIfNeeded();
    const QFontMetricsF& metrics = face_->metrics();
    return QRectF(origin_.x() + face_->width(text_.left(offset)), origin_.y() - metrics.ascent(),
                  face_->glyph(text_[offset]).advance, metrics.height());
}

int TReadout::offsetAt(QPointF point) const {
    for (int offset = 0; offset < text_.size(); ++offset) {
        if (characterRect(offset).contains(point)) {
            return offset;
        }
    }
    return -1;
}

void TReadout::paintEvent(QPaintEvent* event) {
    layOutIfNeeded();
    QPainter painter(this);
    painter.fillRect(event->rect() & contentsRect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawGlyphRun(origin_, glyphs_);
    if (!contentsRect().contains(event->rect())) {
        drawFrame(&painter);
    }
    painted_ = text_;
    paintedFace_ = face_;
    paintedLeft_ = origin_.x();
}

bool TReadout::event(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange ||
        event->type() == QEvent::Resize) {
        fitAnew();
    }
    return QFrame::event(event);
}

// Tells assistive tools of the new text, at once or, after an announcement less than the
// interval ago, when the interval is up (the text of that moment). Only while a tool listens:
// otherwise the six read-outs' pacing timers would wake the program twelve times a second for
// events that Qt drops.
void TReadout::noteChangeForAssistiveTools() {
    if (!QAccessible::isActive()) {
        announced_ = text_;
        return;
    }
    if (announceLater_.isActive()) {
        return;
    }
    std::chrono::milliseconds delay = announceDelay(Clock::now() - lastAnnounced_);
    if (delay.count() == 0) {
        announce();
    } else {
        announceLater_.start(delay);
    }
}

void TReadout::announce() {
    if (text_ == announced_) {
        return;
    }
    QAccessibleTextUpdateEvent event(this, 0, announced_, text_);
    QAccessible::updateAccessibility(&event);
    announced_ = text_;
    lastAnnounced_ = Clock::now();
    emit announced(text_);
}
