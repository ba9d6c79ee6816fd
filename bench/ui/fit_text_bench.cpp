// The fit rule (kit/fit_text.h) fitting a text into a pay box's width (37
// pixels) from its own type of 9 or 48 pt: six letters no installed font
// has (Malayalam), for which Qt searches every fallback font at each type
// size it has not measured in yet, and a number. Each run fits in a type
// measured only at its own size before (as a box draws its text while it is
// typed): another weight of the same face, which Qt keeps apart.
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <benchmark/benchmark.h>

#include "kit/fit_text.h"

namespace {

const QString kNoFontHas = QString::fromUtf8("\u0D15\u0D16\u0D17\u0D18\u0D19\u0D1A");
const QString kNumber = QStringLiteral("987654.3210");

// A type of the program's face that no earlier run measured.
QFont freshType(qreal points) {
    static int weight = 300;
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK JP"), f.family()});
    f.setPointSizeF(points);
    f.setWeight(static_cast<QFont::Weight>(++weight));
    return f;
}

void BM_FitFromItsOwnType(benchmark::State& state, const QString& text) {
    const qreal points = static_cast<qreal>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QFont font = freshType(points);
        QFontMetricsF(font).horizontalAdvance(text);  // shown in its own type already
        state.ResumeTiming();
        const kit::FittedText fit = kit::fitText(text, font, 37);
        benchmark::DoNotOptimize(fit.shown);
        state.counters["fitted_pt"] = fit.font.pointSizeF();
        state.counters["whole"] = fit.whole;
    }
}

BENCHMARK_CAPTURE(BM_FitFromItsOwnType, no_font_has_it, kNoFontHas)
    ->Arg(9)
    ->Arg(48)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitFromItsOwnType, number, kNumber)->Arg(9)->Arg(48)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
