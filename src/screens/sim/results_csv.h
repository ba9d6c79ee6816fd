// Saving a simulation's results to its file in the data folder: one line per
// record row, made anew or appended to what the file holds, written on a
// worker thread while the screen stays responsive.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cards/money.h"
#include "ev/text_grid.h"
#include "kit/files/data_file.h"
#include "sim/results_table.h"

class QLabel;

namespace kit {
class Screen;
}

namespace screens {

// The time of day on the program's clock, as a results line records it.
vp::sim::TimeOfDay clockTimeOfDay();

// What a results line says beside its cells: the coin value and coins the
// record was played at, and any further amounts after the cells.
struct RowSettings {
    vp::Money denomination;
    std::int64_t coins = 1;
    std::vector<vp::Money> after;
};

// Record rows 1..records of the table, each as a results line (the row's
// settings and the time) ended by CR LF.
QByteArray resultsRowsBytes(const vp::TextGrid& grid, int records, const std::function<RowSettings(int row)>& settingsOf,
                            vp::sim::TimeOfDay time);

// Writes whole lines to path: recreate makes the file anew in place of the
// old one (empty when there are no lines); otherwise the lines are appended
// (nothing is written when there are none). Open when path is empty. Any
// failure leaves the file as it was. Safe on a worker thread.
kit::FileFailure saveLines(const QString& path, bool recreate, QByteArrayView lines,
                           const std::atomic<bool>* stop = nullptr);

// A save's work, run on a worker thread: it stops (Cancelled) once stop is
// set and may tell its progress in percent.
using SaveWork = std::function<kit::FileFailure(const std::atomic<bool>& stop, std::atomic<int>& percent)>;

enum class SaveEnd { Written, Failed, Closed };

// Runs work on a worker thread while the screen keeps handling events; the
// caller holds the screen's RunGuard. status (when given) shows
// progressText with %1 the percent, and its old text again at the end.
// Closing the screen stops the work (the file left as it was) and gives
// Closed: the caller then touches nothing of the screen.
SaveEnd runSave(kit::Screen& screen, QLabel* status, const QString& progressText, const SaveWork& work,
                kit::FileFailure* failure = nullptr);

// Disables controls for a scope and gives each its own state back.
class ControlsOff {
public:
    explicit ControlsOff(std::initializer_list<QWidget*> controls);
    ~ControlsOff();
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> controls_;
};

// The message for a file that could not be written: the reason first when a
// folder, pipe or device stands in its place.
QString withFailureReason(kit::FileFailure failure, const QString& fileName, const QString& message);

}  // namespace screens
