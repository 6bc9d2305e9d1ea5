#include "app/window/confirmation_panels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "app/window/TForm1.h"

int32_t OverwriteAnswer = AnswerPending;
int32_t WindowAnswer = AnswerPending;

namespace {

QWidget* WaitingPanel = nullptr;

QPushButton* yesButtonOf(const QWidget* panel) {
    return panel == Form1->Panel1 ? Form1->Tl_ano : Form1->Tl_ano1;
}

QAccessibleInterface* questionPanelInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(QuestionPanel::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

// A screen reader is told to say the question, and the panel takes the focus on its "ANO"
// button, so that the keyboard answers it. The alert is for the bridges that sound alerts
// (Windows); Linux's AT-SPI bridge drops it, and hands on the panel's showing, as an alert, and
// the focus entering it instead.
void presentQuestion(QWidget* panel) {
    QAccessibleEvent alert(panel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    yesButtonOf(panel)->setFocus(Qt::OtherFocusReason);
}

}  // namespace

QuestionPanel::QuestionPanel(QWidget* parent) : QFrame(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(questionPanelInterface);
        return true;
    }();
    (void)factoryInstalled;
}

void waitForAnswer(QWidget* panel, const int32_t& answer) {
    const QPointer<QWidget> previousFocus = panel->window()->focusWidget();
    panel->show();
    panel->raise();
    presentQuestion(panel);
    WaitingPanel = panel;
    while (answer == AnswerPending) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    WaitingPanel = nullptr;
    if (previousFocus != nullptr) {
        previousFocus->setFocus(Qt::OtherFocusReason);
    }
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
