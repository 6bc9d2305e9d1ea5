// The balance view's writes of balance.ini, watched through inotify. (Under wine the file lives in
// the user's AppData folder, which the fixture's config home does not move.)
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QPointer>
#include <QSlider>
#include <QStyleOptionSlider>
#include <filesystem>
#include <string>

#include "balance/view/balance_settings.h"
#include "tests/balance/view/balance_view_fixture.h"

namespace {

class BalanceSettingsFileTest : public ::testing::Test, public BalanceViewFixture {};

// Each time a file is written anew: QSettings writes a new file and renames it into its place.
class FileWrites {
public:
    explicit FileWrites(const std::filesystem::path& file)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(file.filename().string()) {
        // The kernel merges an event into the one before it when they are alike: a rename from
        // the new file's own name comes between two renames into the file's.
        inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FileWrites() { close(fd_); }

    // Since the last count.
    int count() {
        int writes = 0;
        alignas(inotify_event) char events[4096];
        ssize_t length = 0;
        while ((length = read(fd_, events, sizeof events)) > 0) {
            for (char* at = events; at < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                writes +=
                    (event->mask & IN_MOVED_TO) != 0 && event->len > 0 && name_ == event->name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return writes;
    }

private:
    int fd_;
    std::string name_;
};

QPoint handleCentre(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// The volume's steps are heard at once; balance.ini is written when the choice is over: the
// slider let go, the focus moved on from it, the view closed.
TEST_F(BalanceSettingsFileTest, TheVolumeIsStoredOnceWhenItsChoiceIsOver) {
    BalanceWindow* view = openByKey();
    ASSERT_TRUE(activate(view));
    FileWrites writes(balanceSettingsPath().toStdString());
    int steps = 0;
    QObject::connect(view->controls->volume, &QSlider::valueChanged, [&] { ++steps; });

    QPoint at = handleCentre(view->controls->volume);
    QTest::mousePress(view->controls->volume, Qt::LeftButton, {}, at);
    for (; at.x() < view->controls->volume->width(); at.rx() += 2) {
        QTest::mouseMove(view->controls->volume, at);
    }
    EXPECT_GT(steps, 20) << "a drag of many steps";
    EXPECT_EQ(view->controls->volume->value(), 100);
    EXPECT_EQ(writes.count(), 0) << "while the slider is held";
    QTest::mouseRelease(view->controls->volume, Qt::LeftButton, {}, at);
    EXPECT_EQ(writes.count(), 1) << "let go";
    EXPECT_EQ(loadBalanceVolume(), 1.0);

    ASSERT_EQ(QApplication::focusWidget(), view->controls->volume) << "the drag gave it the focus";
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(view->controls->volume, Qt::Key_Left);
    }
    EXPECT_EQ(writes.count(), 0) << "while it has the focus";
    QTest::keyClick(view->controls->volume, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), view->controls->volume);
    EXPECT_EQ(writes.count(), 1) << "the focus moved on";
    EXPECT_NEAR(loadBalanceVolume(), 0.9, 1e-9);

    view->controls->volume->setFocus();
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(view->controls->volume, Qt::Key_Left);
    }
    QPointer<BalanceWindow> closed = view;
    QTest::keyClick(view->controls->volume, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    EXPECT_NEAR(loadBalanceVolume(), 0.85, 1e-9) << "closed";
}

// The view goes on with what was chosen; the file that cannot be written is told on stderr.
TEST_F(BalanceSettingsFileTest, ASettingsFileThatCannotBeWrittenIsTold) {
    std::filesystem::create_directories(balanceSettingsPath().toStdString());  // in the file's way
    BalanceWindow* view = openByKey();
    testing::internal::CaptureStderr();
    view->controls->unit->setCurrentIndex(view->controls->unit->findText(QStringLiteral("Pa")));
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        told.find("quovera: " + balanceSettingsPath().toStdString() + ": cannot be written\n"),
        std::string::npos)
        << told;
    EXPECT_EQ(view->controls->unit->currentText(), QStringLiteral("Pa"));
    EXPECT_EQ(view->model().settings().unit, PressureUnit::Pa);
}

}  // namespace
