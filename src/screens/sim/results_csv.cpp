/*
 * Turns table rows into bytes, then has a worker thread write them while the calling thread waits
 * and keeps the screen alive. resultsRowsBytes makes the lines, the caller wraps saveLines in a
 * SaveWork, and runSave runs that work, sharing only an atomic stop flag and an atomic percentage
 * with it. ControlsOff can keep widgets disabled in the meantime.
 */
#include "screens/sim/results_csv.h"

#include <QLabel>
#include <QTime>
#include <chrono>
#include <future>

#include "kit/clock.h"
#include "kit/screen.h"
#include "kit/start_work.h"

namespace screens {

vp::sim::TimeOfDay clockTimeOfDay() {
    const QTime t = kit::clock().now().time();
    return {t.hour(), t.minute(), t.second()};
}

QByteArray resultsRowsBytes(const vp::TextGrid& grid, int records, const std::function<RowSettings(int row)>& settingsOf,
                            vp::sim::TimeOfDay time) {
    const QByteArray lineEnd(vp::sim::kCsvLineEnd.data(), static_cast<qsizetype>(vp::sim::kCsvLineEnd.size()));
    QByteArray lines;
    // Rows count from 1, so 2 records give rows 1 and 2, and 0 gives an empty array.
    for (int row = 1; row <= records; ++row) {
        const RowSettings s = settingsOf(row);
        lines += QByteArray::fromStdString(vp::sim::resultsCsvLine(grid, row, s.denomination, s.coins, time, s.after));
        lines += lineEnd;
    }
    return lines;
}

kit::FileFailure saveLines(const QString& path, bool recreate, QByteArrayView lines, const std::atomic<bool>* stop) {
    if (path.isEmpty()) return kit::FileFailure::Open;
    if (!recreate && lines.isEmpty()) return kit::FileFailure::None;
    kit::DataFileWriter file(stop);
    const bool ok = file.open(path, recreate ? kit::DataFileWriter::Mode::Replace : kit::DataFileWriter::Mode::Append) &&
                    file.write(std::string_view(lines.data(), static_cast<std::size_t>(lines.size()))) &&
                    file.commit();
    if (ok) return kit::FileFailure::None;
    // A failed step that left no reason is reported as Open, so a failure is never returned as
    // None.
    return file.failure() == kit::FileFailure::None ? kit::FileFailure::Open : file.failure();
}

SaveEnd runSave(kit::Screen& screen, QLabel* status, const QString& progressText, const SaveWork& work,
                kit::FileFailure* failure) {
    std::atomic<bool> stop{false};
    std::atomic<int> percent{0};
    const QString before = status ? status->text() : QString();
    if (status) status->setText(progressText.arg(0));
    auto task = kit::startWork([&]() -> kit::FileFailure {
        try {
            return work(stop, percent);
        } catch (const std::bad_alloc&) {
            return kit::FileFailure::Write;  // the writer's destructor has undone the save
        }
    });
    int shown = 0;
    const bool open = kit::waitForWork(screen, task, stop, std::chrono::milliseconds(5), [&] {
        if (status && percent.load() != shown) {
            shown = percent.load();
            status->setText(progressText.arg(shown));
        }
    });
    // Waits for the worker's end even after a close; the worker refers to stop and percent on this
    // stack frame.
    const kit::FileFailure result = task.get();
    if (failure) *failure = result;
    if (!open) return SaveEnd::Closed;
    if (status) status->setText(before);
    return result == kit::FileFailure::None ? SaveEnd::Written : SaveEnd::Failed;
}

ControlsOff::ControlsOff(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls) {
        if (!w) continue;
        // The state is noted before disabling, so list a widget only once: a second entry would
        // note it as disabled and leave it so.
        controls_.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
}

ControlsOff::~ControlsOff() {
    // The QPointer is null when the widget was deleted meanwhile.
    for (auto& [w, enabled] : controls_)
        if (w) w->setEnabled(enabled);
}

QString withFailureReason(kit::FileFailure failure, const QString& fileName, const QString& message) {
    return failure == kit::FileFailure::NotRegular ? kit::notRegularFileText(fileName) + message : message;
}

}  // namespace screens
