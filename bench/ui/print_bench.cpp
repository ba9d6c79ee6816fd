// The print screen "insatu" (offscreen, no printer: the pages go to a PDF
// file) over a practical-training log of a million lines, 40,000 pages:
// - printing every page: the whole time and the longest stretch the window
//   did not handle events;
// - closing the screen, or every screen as the menu does when the program
//   ends, a second into that print: the time from the close request until
//   the print has stopped and the screen is gone;
// - opening the report of a log whose one line holds a 10 MB item, and
//   printing its page.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "stall_probe.h"
#include <functional>
#include <sys/resource.h>

#include "cards/money.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/registry.h"
#include "kit/report_control.h"
#include "kit/report_font.h"
#include "screens/play/practical_log.h"
#include "screens/print/print_screen.h"

namespace {

constexpr int kLogLines = 1'000'000;  // 40,000 pages of 25 rows

double maxResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QByteArray logLine(int i) {
    screens::DetailRecord r;
    r.when = QDateTime(QDate(2026, 12, 17), QTime(0, 0, 0).addSecs(i % 86400));
    r.stake = vp::Money::units(1);
    for (int k = 0; k < 10; ++k) r.cards[k] = 1 + (i + 5 * k) % 52;
    for (int k = 0; k < 5; ++k) {
        r.playerFinal[k] = r.cards[k + 5];
        r.bestFinal[k] = r.cards[k];
    }
    r.playerResult = i % 7 ? vp::HandCategory::Nothing : vp::HandCategory::FourOfAKind;
    r.bestResult = vp::HandCategory::JacksOrBetter;
    r.playerPayout = vp::Money::units(0);
    r.bestPayout = vp::Money::units(i % 9);
    r.playerEv = QStringLiteral("0.%1").arg(1000 + i % 9000);
    r.bestEv = QStringLiteral("1.%1").arg(2000 + i % 7000);
    return screens::detailLogRecord(r);
}

// A program folder whose data folder holds the practical log.
class LogFolder {
public:
    explicit LogFolder(const std::function<void(QFile&)>& fill) {
        prompts_ = std::make_unique<kit::ScopedScriptedPrompter>();
        kit::paths::setProgramDir(dir_.path());
        QDir().mkpath(dir_.filePath("FData"));
        QFile f(dir_.filePath("FData/実戦明細.csv"));
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(screens::detailLogHeader() + "\r\n");
        fill(f);
    }
    ~LogFolder() { kit::paths::setProgramDir(QString()); }
    QStringList pdfs() const { return QDir(dir_.filePath("FData")).entryList({"*.pdf"}, QDir::Files); }
    qint64 size(const QString& name) const { return QFileInfo(dir_.filePath("FData/" + name)).size(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<kit::ScopedScriptedPrompter> prompts_;  // the messages shown at a print's end
};

void writeMillionLines(QFile& f) {
    QByteArray chunk;
    for (int i = 1; i <= kLogLines; ++i) {
        chunk += logLine(i) + "\r\n";
        if (chunk.size() > (4 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

screens::PrintScreen* openScreen() {
    return qobject_cast<screens::PrintScreen*>(kit::Registry::instance().show(QStringLiteral("insatu")));
}

void startPrint(screens::PrintScreen* s, int first, int last) {
    s->findChild<QLineEdit*>("Text1")->setText(QString::number(first));
    s->findChild<QLineEdit*>("Text2")->setText(QString::number(last));
    QTest::mouseClick(s->findChild<QPushButton*>("Command1"), Qt::LeftButton);
}

void closeScreen() {
    kit::Registry::instance().unload(QStringLiteral("insatu"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A log of a few good lines around one line with a 10 MB item: opening its
// report and printing its page.
void BM_OpenAReportWithATenMegabyteLine(benchmark::State& state) {
    LogFolder folder([](QFile& f) {
        for (int i = 1; i <= 10; ++i) f.write(logLine(i) + "\r\n");
        f.write("\"" + QByteArray(10 << 20, 'x') + "\",1,\"\",\"\",\"\",\"\",\"NO\",\"NO\",0,0,\"0\",\"0\"\r\n");
        for (int i = 11; i <= 20; ++i) f.write(logLine(i) + "\r\n");
    });
    const double rssBefore = maxResidentMb();
    double firstOpenMs = 0, openMs = 0, printMs = 0;
    for (auto _ : state) {
        // The first report the program opens also makes its typeface: timed
        // apart (font_ms), then the first opening (first_open_ms) and another.
        QElapsedTimer opening;
        opening.start();
        kit::reportFontFamilies();
        state.counters["font_ms"] = static_cast<double>(opening.nsecsElapsed()) / 1e6;
        opening.restart();
        openScreen();
        firstOpenMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
        closeScreen();

        opening.restart();
        screens::PrintScreen* s = openScreen();
        openMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(s->report()->document()->rows(1).size());
        state.counters["skipped"] = static_cast<double>(s->report()->document()->skippedCount());
        state.ResumeTiming();
        bool done = false;
        QObject::connect(s->report(), &kit::ReportControl::printFinished, [&] { done = true; });
        QElapsedTimer printing;
        printing.start();
        startPrint(s, 1, 1);
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        printMs = static_cast<double>(printing.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        closeScreen();
        state.ResumeTiming();
    }
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["open_ms"] = openMs;
    state.counters["print_page_ms"] = printMs;
    state.counters["rss_growth_MB"] = maxResidentMb() - rssBefore;
}
BENCHMARK(BM_OpenAReportWithATenMegabyteLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PrintAllPagesOfAMillionLineLog(benchmark::State& state) {
    LogFolder folder(writeMillionLines);
    for (auto _ : state) {
        state.PauseTiming();
        screens::PrintScreen* s = openScreen();
        QCoreApplication::processEvents();
        StallProbe meter;
        bool done = false;
        kit::PrintResult result;
        QObject::connect(s->report(), &kit::ReportControl::printFinished, [&](const kit::PrintResult& r) {
            result = r;
            done = true;
        });
        meter.start();
        state.ResumeTiming();

        startPrint(s, 1, kLogLines / 25);
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        state.PauseTiming();
        state.counters["printed"] = result.printed;
        state.counters["pages"] = result.last - result.first + 1;
        state.counters["longest_stall_ms"] = meter.longestMs();
        state.counters["longest_stall_at_s"] = meter.longestAtS();
        const QStringList pdfs = folder.pdfs();
        state.counters["pdf_MB"] = pdfs.isEmpty() ? 0.0 : static_cast<double>(folder.size(pdfs[0])) / (1 << 20);
        for (const QString& p : pdfs) QFile::remove(QDir(kit::paths::dataDir()).filePath(p));
        closeScreen();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintAllPagesOfAMillionLineLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Closing a second into the print: by unloading the screen (arg 0) or as the
// main menu closes every screen when the program ends (arg 1).
void BM_CloseDuringAMillionLinePrint(benchmark::State& state) {
    LogFolder folder(writeMillionLines);
    double closeMs = 0, stall = 0;
    int leftovers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screens::PrintScreen* s = openScreen();
        QCoreApplication::processEvents();
        StallProbe meter;
        meter.start();
        startPrint(s, 1, kLogLines / 25);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        stall = meter.longestMs();
        state.ResumeTiming();

        QElapsedTimer closing;
        closing.start();
        if (state.range(0) == 0) {
            closeScreen();
        } else {
            kit::Registry::instance().closeAllForExit();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        closeMs = static_cast<double>(closing.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        leftovers = static_cast<int>(QDir(kit::paths::dataDir()).entryList(QDir::Files | QDir::Hidden).size()) - 2;
        state.ResumeTiming();
    }
    state.counters["close_ms"] = closeMs;
    state.counters["longest_stall_ms"] = stall;
    state.counters["files_left"] = leftovers;
}
BENCHMARK(BM_CloseDuringAMillionLinePrint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
