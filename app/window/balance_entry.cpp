/*
 * Ties the balance view to the main window and to the program's start and end. Menu, shortcut and
 * start all go through openBalanceView, which also gives the view's job its source of record time.
 */
#include "app/window/balance_entry.h"

#include <QAction>
#include <cstdint>
#include <optional>

#include "app/translation.h"
#include "app/window/TForm1.h"
#include "app/window/readouts.h"
#include "app/window/recorder.h"
#include "balance/view/balance_settings.h"
#include "balance/view/balance_window.h"
#include "recording/record_line.h"
#include "recording/tick.h"

// A capture holds the record's time while a recording runs.
void openBalanceView(TForm1& form) {
    bool panelWaiting = form.Panel1->isVisible() || form.Panel2->isVisible();
    // The lambda captures nothing and reads the recorder's globals on each call, so a recording
    // started or ended after the view opened still counts; with no record file there is no time.
    openBalanceWindow(&form, !panelWaiting)->job->setRecordTime([]() -> std::optional<uint32_t> {
        if (RecordFile == nullptr) {
            return std::nullopt;
        }
        return elapsedSince(RecordStartTick, recordTick());
    });
}

void openBalanceViewAtStart(TForm1& form, bool asked) {
    if (asked || loadBalanceViewOpen()) {
        openBalanceView(form);
    }
}

void closeBalanceViewAtEnd() {
    BalanceWindow* view = openedBalanceWindow();
    if (view != nullptr) {
        view->close();
        // Stored after close(), so that true is the last value written, whatever closing the view
        // stores.
        saveBalanceViewOpen(true);
    }
}

void addBalanceViewEntry(TForm1& form) {
    auto* open = new QAction(translated("BalanceEntry", BalanceMenuText), &form);
    open->setShortcut(QKeySequence(Qt::Key_F2));
    open->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(open, &QAction::triggered, &form, [&form] { openBalanceView(form); });
    form.addAction(open);
    for (TReadout* readout : readoutsOf(form)) {
        // With this policy Qt builds the context menu from the widget's own actions, so the shared
        // action needs no menu code.
        readout->setContextMenuPolicy(Qt::ActionsContextMenu);
        readout->addAction(open);
        readout->setToolTip(translated("BalanceEntry", BalanceToolTip));
    }
}
