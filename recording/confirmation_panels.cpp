/*
 * Asks a yes/no question without a modal dialog: waitForAnswer shows a panel and handles events
 * until a button click or cancelPendingQuestion changes the answer it watches. That answer must be
 * AnswerPending on entry, or the wait ends at once.
 */
#include "recording/confirmation_panels.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include "app/TForm1.h"

int32_t OverwriteAnswer = AnswerPending;
int32_t WindowAnswer = AnswerPending;

namespace {

QWidget* WaitingPanel = nullptr;

}  // namespace

void waitForAnswer(QWidget* panel, const int32_t& answer) {
    panel->show();
    panel->raise();
    WaitingPanel = panel;
    while (answer == AnswerPending) {
        // Sleeps until an event arrives instead of spinning; the click handlers that set the
        // answer run inside this call.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    WaitingPanel = nullptr;
}

void cancelPendingQuestion() {
    if (WaitingPanel == Form1->Panel1) {
        OverwriteAnswer = AnswerNo;
    } else if (WaitingPanel == Form1->Panel2) {
        WindowAnswer = AnswerNo;
    }
    if (WaitingPanel != nullptr) {
        WaitingPanel->hide();
    }
}

void TForm1::Tl_anoClick() {
    OverwriteAnswer = AnswerYes;
    Panel1->hide();
}

void TForm1::Tl_neClick() {
    OverwriteAnswer = AnswerNo;
    Panel1->hide();
}

void TForm1::Tl_ano1Click() {
    WindowAnswer = AnswerYes;
    Panel2->hide();
}

void TForm1::Tl_ne1Click() {
    WindowAnswer = AnswerNo;
    Panel2->hide();
}
