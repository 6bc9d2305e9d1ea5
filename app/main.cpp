// Program entry: the toolkit, the one window, the event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "app/balance_entry.h"

namespace {

// Without a display Qt would abort with a message few people understand.
bool displayAvailable() {
#ifdef Q_OS_LINUX
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs(
            "quovera: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "Start it from a desktop session, or under a virtual display: xvfb-run "
            "build/quovera\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    TForm1 window;
    window.show();
    openBalanceViewIfAsked(window, QCoreApplication::arguments());
    return application.exec();
}
