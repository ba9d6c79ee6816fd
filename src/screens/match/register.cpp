/*
 * Enters three screens in the shared registry, each under a name with a factory that makes a new
 * parentless screen per call.
 */
#include "kit/registry.h"
#include "screens/families.h"
#include "screens/match/match.h"
#include "screens/match/speed_training.h"
#include "screens/match/ev_match.h"

namespace screens {

void registerMatchScreens() {
    auto& registry = kit::Registry::instance();
    // The key equals the name MatchScreen passes to its base.
    registry.registerScreen(QStringLiteral("Kyousou"), [] { return new MatchScreen; });
    registry.registerScreen(QStringLiteral("Kyousouauto"), [] { return new SpeedTrainingScreen; });
    registry.registerScreen(QStringLiteral("Kyousoukitaiti"), [] { return new EvMatchScreen; });
}

}  // namespace screens
