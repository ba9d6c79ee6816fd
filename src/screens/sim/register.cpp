/*
 * Registers three simulation screens with the shared registry, each under its own string key and
 * with a factory that builds a new screen whenever it is called.
 */
#include "kit/registry.h"
#include "screens/families.h"
#include "screens/sim/ev_simulation.h"
#include "screens/sim/strategy_simulation.h"

namespace screens {

void registerSimScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("Kihonstep04"), [] { return new StrategySimulationScreen; });
    registry.registerScreen(QStringLiteral("Kihonstep044"), [] { return new LimitSimulationScreen; });
    registry.registerScreen(QStringLiteral("Kihonstep055kairyo"), [] { return new EvSimulationScreen; });
}

}  // namespace screens
