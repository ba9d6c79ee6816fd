// Test entry for screen tests: one QApplication for the whole run, with a
// runtime folder of the run's own, and without the messages a reader would
// take for failures.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    // The headless platform reports every window operation it cannot do.
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    // Qt's fonts tell of each font without shaping for a script, as the
    // tests that fit text no font has meet them.
    if (type == QtWarningMsg && msg.trimmed().startsWith(QLatin1String("OpenType support missing for"))) return;
    fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg) abort();
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    // A runtime folder as a desktop session has, the user's alone (else Qt
    // says it makes one); gone with the run.
    QTemporaryDir runtime;
    if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
