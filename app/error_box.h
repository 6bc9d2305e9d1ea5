#pragma once
// The standard error box for an error that no handler catches, titled with the window's caption.
#include <QString>

class QWidget;

void showErrorBox(QWidget* window, const QString& message);
