// Included first in every source of the Windows syntax check (windows_qt_check_rules.cmake):
// Debian's Qt headers are configured for Linux, so make sure they see Windows, as mingw-w64's
// predefined _WIN32 should make them.
#include <QtCore/qsystemdetection.h>

#if !defined(Q_OS_WIN) || !defined(Q_OS_WIN64) || defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
#error "Qt's headers do not see a Windows target"
#endif
