#include "kit/registry.h"
#include "screens/ev/ev_peek.h"
#include "screens/ev/ev_table.h"
#include "screens/ev/simple_ev_table.h"
#include "screens/ev/timed_drill.h"
#include "screens/families.h"

namespace screens {

void registerEvScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("KHyou"), [] { return new KHyou; });
    registry.registerScreen(QStringLiteral("KHyoukani"), [] { return new KHyoukani; });
    registry.registerScreen(QStringLiteral("KHyoutime"), [] { return new KHyoutime; });
    registry.registerScreen(QStringLiteral("KaH"), [] { return new KaH; });
    registry.registerScreen(QStringLiteral("KaH2"), [] { return new KaH2; });
}

}  // namespace screens
