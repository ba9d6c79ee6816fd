/*
 * Registers five screens under fixed names, each with a factory that allocates a new screen when
 * it is called, so registration itself builds no window.
 */
#include "kit/registry.h"
#include "screens/ev/ev_peek.h"
#include "screens/ev/ev_table.h"
#include "screens/ev/simple_ev_table.h"
#include "screens/ev/timed_drill.h"
#include "screens/families.h"

namespace screens {

void registerEvScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("KHyou"), [] { return new EvTableScreen; });
    // This name and KHyoutime below equal the ones these screens pass to their base constructors.
    registry.registerScreen(QStringLiteral("KHyoukani"), [] { return new SimpleEvTableScreen; });
    registry.registerScreen(QStringLiteral("KHyoutime"), [] { return new TimedDrillScreen; });
    registry.registerScreen(QStringLiteral("KaH"), [] { return new EvCheatScreen; });
    registry.registerScreen(QStringLiteral("KaH2"), [] { return new EvCheckScreen; });
}

}  // namespace screens
