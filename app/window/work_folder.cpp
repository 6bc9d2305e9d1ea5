#include "app/window/work_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// A trial file, removed at once: Windows' access rights and a read-only file system show only
// when a file is made.
bool canWriteIn(const QString& folder) {
    QTemporaryFile trial(folder + "/.quovera-trial-XXXXXX");
    return trial.open();
}

// The folder the menu entry starts the program in.
QString homeWorkFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Quovera";
#else
    return QDir::homePath() + "/Quovera";
#endif
}

}  // namespace

QString leaveUnwritableStartFolder() {
    const QString start = QDir::currentPath();
    const QString home = homeWorkFolder();
    if (canWriteIn(start) || !QDir().mkpath(home) || !canWriteIn(home) || !QDir::setCurrent(home)) {
        return {};
    }
    return "do slozky " + QDir::toNativeSeparators(start) +
           " nelze zapisovat, program pracuje ve slozce " +
           QDir::toNativeSeparators(QDir::currentPath());
}
