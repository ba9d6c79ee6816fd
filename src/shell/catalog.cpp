/*
 * Calls the registration functions of five screen families in turn, so one call covers them all.
 */
#include "screens/families.h"
#include "shell/start_menu.h"

namespace shell {

void registerScreens() {
    screens::registerEvScreens();
    screens::registerPlayScreens();
    screens::registerMatchScreens();
    screens::registerSimScreens();
    screens::registerPrintScreens();
}

}  // namespace shell
