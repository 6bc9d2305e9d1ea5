// Test entry: with Qt, a QApplication on the offscreen platform exists for every test.
#include <gtest/gtest.h>

#ifdef QUOVERA_WITH_QT
#include <QApplication>
#include <QtGlobal>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QUOVERA_WITH_QT
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // No window reaches the user's sound server: a test that wants one starts its own.
    qputenv("PULSE_SERVER", "unix:/dev/null/no-sound-server");
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
