// The main of the benchmarks that run scenes on the real host: an offscreen Qt
// application as the UI thread and a silent sound device.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/ui/Messages.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("ALSOFT_DRIVERS", "null", 0);
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
