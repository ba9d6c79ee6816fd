#include "kit/registry.h"
#include "screens/families.h"
#include "screens/print/print_screen.h"

namespace screens {

void registerPrintScreens() {
    auto& registry = kit::Registry::instance();
    for (const QString& name : printScreenNames()) {
        const PrintScreenConfig* config = printScreenConfig(name);
        registry.registerScreen(name, [config] { return new PrintScreen(*config); });
    }
}

}  // namespace screens
