// Test entry for code that needs the UI thread: the Qt application lives on the
// main thread, as in the game.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/ui/Messages.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never need a display, also when the build lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    return RUN_ALL_TESTS();
}
