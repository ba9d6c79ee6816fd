#include "kit/registry.h"
#include "screens/families.h"
#include "screens/sim/kihonstep055.h"

namespace screens {

void registerSimScreens() {
    kit::Registry::instance().registerScreen(QStringLiteral("Kihonstep055kairyo"), [] { return new Kihonstep055kairyo; });
}

}  // namespace screens
