#include "kit/registry.h"
#include "screens/families.h"
#include "screens/match/kyousou.h"
#include "screens/match/kyousouauto.h"
#include "screens/match/kyousoukitaiti.h"

namespace screens {

void registerMatchScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("Kyousou"), [] { return new Kyousou; });
    registry.registerScreen(QStringLiteral("Kyousouauto"), [] { return new Kyousouauto; });
    registry.registerScreen(QStringLiteral("Kyousoukitaiti"), [] { return new Kyousoukitaiti; });
}

}  // namespace screens
