/*
 * Gives a form one action, shared by its F2 shortcut and the context menus of six readouts, that
 * opens the balance window.
 */
#include "app/balance_entry.h"

#include <QAction>
#include <initializer_list>

#include "app/TForm1.h"
#include "balance/balance_window.h"

void openBalanceView(TForm1& form) {
    bool panelWaiting = form.Panel1->isVisible() || form.Panel2->isVisible();
    // The flag is true only when both panels are hidden; one visible panel is enough to make it
    // false.
    openBalanceWindow(&form, !panelWaiting);
}

void addBalanceViewEntry(TForm1& form) {
    auto* open = new QAction(QString::fromUtf8(BalanceMenuText), &form);
    open->setShortcut(QKeySequence(Qt::Key_F2));
    open->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(open, &QAction::triggered, &form, [&form] { openBalanceView(form); });
    form.addAction(open);
    std::initializer_list<QWidget*> readouts = {form.St_tlak_l, form.St_tlak_r,  form.St_tlak_dif,
                                                form.St_otacky, form.St_teplota, form.St_napeti};
    // The readouts hold the same action object, so menu and shortcut run one handler.
    for (QWidget* readout : readouts) {
        readout->setContextMenuPolicy(Qt::ActionsContextMenu);
        readout->addAction(open);
        readout->setToolTip(QString::fromUtf8(BalanceToolTip));
    }
}
