#pragma once
// A real TForm1 on the offscreen platform, started in a scratch working directory with a private
// config home, so that its ports and its settings file are the test's own.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/TForm1.h"
#include "link/commands_ui.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_dir.h"

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    // Links COM2 (the default port) to a missing device unless the test links it otherwise.
    void startWindow();
    QStringList logLines() const;
    // Pumps events until the condition holds; false after timeoutMs.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Answers the next modal message box with its default button and records its text.
    void dismissNextErrorBox();

    TempDir workDir;
    ScopedConfigHome config;
    std::unique_ptr<ScopedWorkingDirectory> inWorkDir;
    std::unique_ptr<TForm1> form;
    QString errorBoxText;
};

// The calibration waits so long for each reply line while this lives.
class ScopedCalibrationReplyWait {
public:
    explicit ScopedCalibrationReplyWait(int ms)
        : saved_(std::exchange(CalibrationReplyWaitMs, ms)) {}
    ~ScopedCalibrationReplyWait() { CalibrationReplyWaitMs = saved_; }
    ScopedCalibrationReplyWait(const ScopedCalibrationReplyWait&) = delete;
    ScopedCalibrationReplyWait& operator=(const ScopedCalibrationReplyWait&) = delete;

private:
    int saved_;
};
