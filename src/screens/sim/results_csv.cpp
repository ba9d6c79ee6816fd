#include "screens/sim/results_csv.h"

#include <QByteArray>
#include <QTime>

#include "kit/clock.h"
#include "kit/textfile.h"

namespace screens {

vp::sim::TimeOfDay clockTimeOfDay() {
    const QTime t = kit::clock().now().time();
    return {t.hour(), t.minute(), t.second()};
}

bool saveResultsRows(const QString& path, bool recreate, const vp::TextGrid& grid, int records,
                     vp::Money denomination, std::int64_t coins, vp::sim::TimeOfDay time,
                     std::span<const vp::Money> after) {
    if (path.isEmpty()) return false;
    const QByteArray lineEnd(vp::sim::kCsvLineEnd.data(), static_cast<qsizetype>(vp::sim::kCsvLineEnd.size()));
    QByteArray lines;
    for (int row = 1; row <= records; ++row) {
        if (row > 1) lines += lineEnd;
        lines += QByteArray::fromStdString(vp::sim::resultsCsvLine(grid, row, denomination, coins, time, after));
    }
    if (recreate) return kit::replaceFile(path, records > 0 ? lines + lineEnd : QByteArray());
    return records == 0 || kit::appendLine(path, lines);
}

}  // namespace screens
