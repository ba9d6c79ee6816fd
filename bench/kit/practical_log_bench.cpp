// The practical log's appends: one record a save, as its writer makes them
// (open, write, commit: one lock, one write, one sync), on the disk under
// the system's temporary folder. Three cases: a log growing record by record
// (the mean a player meets), an append that crosses a page boundary of the
// file and one that stays inside a page.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <string_view>
#include <unistd.h>

#include "kit/files/data_file.h"
#include "screens/common/detail_log_columns.h"
#include "screens/play/practical_log.h"

namespace {

constexpr long long kPage = 4096;

QByteArray oneRecord() {
    screens::DetailRecord r;
    r.when = QDateTime(QDate(2026, 12, 18), QTime(1, 31, 0));
    r.stake = vp::Money::units(5);
    for (int i = 0; i < 10; ++i) r.cards[static_cast<std::size_t>(i)] = 3 * i + 7;
    r.playerFinal = {7, 10, 13, 16, 19};
    r.bestFinal = {7, 10, 13, 22, 25};
    r.playerPayout = vp::Money::units(5);
    r.bestPayout = vp::Money::units(10);
    r.playerEv = QStringLiteral("0.4567");
    r.bestEv = QStringLiteral("0.5123");
    return screens::detailLogRecord(r) + "\r\n";
}

bool appendRecord(const QString& path, const QByteArray& record) {
    kit::DataFileWriter file;
    return file.open(path, kit::DataFileWriter::Mode::Append) &&
           file.write(std::string_view(record.constData(), static_cast<std::size_t>(record.size()))) && file.commit();
}

// A log made with its header, then one record a save.
void BM_PracticalLogAppendGrowing(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(screens::detailLogFileName());
    const QByteArray record = oneRecord();
    if (kit::replaceFile(path, screens::detailLogHeader() + "\r\n") != kit::FileFailure::None) state.SkipWithError("no log");
    for (auto _ : state)
        if (!appendRecord(path, record)) state.SkipWithError("append failed");
    state.counters["record_bytes"] = static_cast<double>(record.size());
}

// Each append starts `offset` bytes into a page of the log: it crosses a
// page boundary when offset + the record's length passes the page's end.
void appendAtPageOffset(benchmark::State& state, long long offset) {
    QTemporaryDir dir;
    const QString path = dir.filePath(screens::detailLogFileName());
    const QByteArray record = oneRecord();
    const long long start = 4 * kPage + offset;
    if (kit::replaceFile(path, QByteArray(static_cast<qsizetype>(start - 2), 'x') + "\r\n") != kit::FileFailure::None)
        state.SkipWithError("no log");
    const QByteArray name = QFile::encodeName(path);
    for (auto _ : state) {
        if (!appendRecord(path, record)) state.SkipWithError("append failed");
        state.PauseTiming();
        if (::truncate(name.constData(), static_cast<off_t>(start)) != 0) state.SkipWithError("no cut back");
        state.ResumeTiming();
    }
}

void BM_PracticalLogAppendCrossingAPage(benchmark::State& state) { appendAtPageOffset(state, kPage - 40); }
void BM_PracticalLogAppendInsideAPage(benchmark::State& state) { appendAtPageOffset(state, 0); }

BENCHMARK(BM_PracticalLogAppendGrowing)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3);
BENCHMARK(BM_PracticalLogAppendCrossingAPage)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);
BENCHMARK(BM_PracticalLogAppendInsideAPage)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);

}  // namespace
