// The screens' benchmarks run offscreen, with every screen registered and the
// generated card pictures and sounds in place.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "kit/assets.h"
#include "shell/start_menu.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::Assets::instance().setFolder(QStringLiteral(VELMORA_BENCH_ASSETS));
    shell::registerScreens();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
