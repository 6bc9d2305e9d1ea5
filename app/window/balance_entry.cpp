#include "app/window/balance_entry.h"

#include <QAction>

#include "app/translation.h"
#include "app/window/TForm1.h"
#include "app/window/readouts.h"
#include "balance/view/balance_settings.h"
#include "balance/view/balance_window.h"

void openBalanceView(TForm1& form) {
    bool panelWaiting = form.Panel1->isVisible() || form.Panel2->isVisible();
    openBalanceWindow(&form, !panelWaiting);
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
        readout->setContextMenuPolicy(Qt::ActionsContextMenu);
        readout->addAction(open);
        readout->setToolTip(translated("BalanceEntry", BalanceToolTip));
    }
}
