/*
 * Runs the real window for a test: the constructor enters the scratch directory, startWindow()
 * then creates the form there, and the destructor drops the form before the directories go.
 */
#include "tests/support/window_fixture.h"

#include <QPlainTextEdit>

WindowFixture::WindowFixture()
    : inWorkDir(std::make_unique<ScopedWorkingDirectory>(workDir.path())) {}

WindowFixture::~WindowFixture() {
    form.reset();
}

void WindowFixture::startWindow() {
    form = std::make_unique<TForm1>();
    form->show();
}

QStringList WindowFixture::logLines() const {
    QString text = form->Memo1->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

bool WindowFixture::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void WindowFixture::dismissNextErrorBox() {
    // Call this before the step that opens the box: the timer fires inside the box's own event
    // loop.
    QTimer::singleShot(100, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            errorBoxText = box->text();
            box->accept();
        }
    });
}
