/*
 * Holds the single definition of both hand-over globals, zeroed until an opener fills them.
 */
#include "screens/ev/hand_over.h"

namespace screens {

vp::Hand HandOverCards{};
vp::MoneyPayTable HandOverPayTable{};

}  // namespace screens
