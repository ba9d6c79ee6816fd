#include "kit/registry.h"
#include "screens/families.h"
#include "screens/play/jitusen.h"

namespace screens {

void registerPlayScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("Jitusen"), [] { return new Jitusen; });
}

}  // namespace screens
