/*
 * Shows a modal critical box and returns once it is dismissed.
 */
#include "app/error_box.h"

#include <QMessageBox>
#include <QWidget>

void showErrorBox(QWidget* window, const QString& message) {
    QMessageBox::critical(window, window->windowTitle(), message);
}
