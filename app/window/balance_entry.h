#pragma once
// The ways into the balance view from the main window: a context menu on each of the six
// read-outs, F2 anywhere in the window, and a tool tip on the read-outs that names F2.
#include <QtGlobal>

class TForm1;

inline constexpr char BalanceMenuText[] = QT_TRANSLATE_NOOP("BalanceEntry", "Vyvážení a průběh...");
inline constexpr char BalanceToolTip[] =
    QT_TRANSLATE_NOOP("BalanceEntry", "Vyvážení a průběh: F2 nebo pravé tlačítko");

void addBalanceViewEntry(TForm1& form);
// Opens the balance view; while a panel of the window waits for its answer, it keeps the focus.
void openBalanceView(TForm1& form);
// At the start: opens the view when asked (--balance), or when it was open when the program last
// ended.
void openBalanceViewAtStart(TForm1& form, bool asked);
// At the program's end, when the main window closes: closes the view, which then opens again at
// the next start (closed by the user, it would not).
void closeBalanceViewAtEnd();
