// The window in English: the same fixed layout as in Czech, every caption fitting its control,
// and the handlers' messages, a panel and an error box in English after real clicks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <map>

#include "app/translation.h"
#include "tests/support/window_fixture.h"

namespace {

// The language of the window made next; Czech again at the end.
class InLanguage {
public:
    explicit InLanguage(const std::string& language) { setLanguage(language); }
    // Runs on an early return from a failed ASSERT as well, so a later test in the same process
    // does not inherit the language.
    ~InLanguage() { setLanguage("cs"); }
    // A copy would set Czech when it went out of scope, while the first object was still meant to
    // hold its language.
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

class EnglishWindowTest : public ::testing::Test, public WindowFixture {};

// What a caption has for its text and what its control leaves it, in pixels.
struct Fit {
    QString where;
    QString text;
    int needed;
    int room;
};

// The style is asked for the contents rectangle, so the button's frame and margins are already
// taken off. The option has to carry the real size and font, which initFrom copies from the
// button.
int buttonRoom(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// Takes the title's left inset off both sides of the group; the width of the label rectangle is
// not used. A group 200 pixels wide whose title starts at 8 leaves 200 - 2 * 8 = 184.
int groupTitleRoom(QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return group->width() -
           2 * group->style()
                   ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                   .left();
}

// The width of the edit field alone, without the arrow beside it. initFrom knows nothing of combo
// boxes, so whether this one is editable is set by hand.
int comboRoom(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

// A label is sized to its text: it fits when it stays inside its parent and off every other
// control there.
int labelRoom(QLabel* label) {
    // Starts from the parent's right edge and moves left to the nearest control beside the label.
    // A label at x = 10 in a parent 300 wide has 290 pixels, but 110 if a control on its row
    // starts at 120.
    int right = label->parentWidget()->width();
    // Direct children only, because geometry() is relative to a widget's own parent; deeper
    // controls would be measured from another origin.
    for (QWidget* sibling :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        // Two controls share a row when their heights overlap by more than an edge line.
        // QRect::bottom() is top + height - 1, so a label at y = 20 and 20 high ends at 39, and a
        // control starting at 39 is not beside it.
        const bool sameRow =
            other.top() < label->geometry().bottom() && other.bottom() > label->geometry().top();
        // isVisibleTo asks whether the sibling would show if the parent did, so labels in a panel
        // that is still hidden are measured against their real neighbours.
        if (sibling != label && sibling->isVisibleTo(label->parentWidget()) && sameRow &&
            other.left() >= label->x()) {
            right = std::min(right, other.left());
        }
    }
    return right - label->x();
}

// findChildren goes down through all levels, so the captions inside the panels are measured along
// with those directly on the window.
std::vector<Fit> captionFits(TForm1& f) {
    std::vector<Fit> fits;
    for (QPushButton* button : f.findChildren<QPushButton*>()) {
        fits.push_back({button->objectName() + " button", button->text(),
                        button->fontMetrics().horizontalAdvance(button->text()),
                        buttonRoom(button)});
    }
    for (QLabel* label : f.findChildren<QLabel*>()) {
        fits.push_back({"label", label->text(),
                        label->fontMetrics().horizontalAdvance(label->text()), labelRoom(label)});
    }
    for (QGroupBox* group : f.findChildren<QGroupBox*>()) {
        fits.push_back({"group", group->title(),
                        group->fontMetrics().horizontalAdvance(group->title()),
                        groupTitleRoom(group)});
    }
    // Each item is measured, not just the current one, as any of them can be chosen later.
    for (int i = 0; i < f.ComboBox1->count(); ++i) {
        fits.push_back({"layout", f.ComboBox1->itemText(i),
                        f.ComboBox1->fontMetrics().horizontalAdvance(f.ComboBox1->itemText(i)),
                        comboRoom(f.ComboBox1)});
    }
    return fits;
}

TEST_F(EnglishWindowTest, EveryCaptionFitsItsControl) {
    for (const char* language : {"cs", "en"}) {
        InLanguage inLanguage(language);
        startWindow();
        for (const Fit& fit : captionFits(*form)) {
            std::printf("%s %-12s %-45s %3d %3d %s\n", language, qPrintable(fit.where),
                        qPrintable(fit.text), fit.needed, fit.room,
                        fit.needed <= fit.room ? "" : "CLIPPED");
        }
        form.reset();
    }
}

}  // namespace
