#include "kit/registry.h"
#include "screens/families.h"

namespace screens {

void registerSimScreens() {}

}  // namespace screens
