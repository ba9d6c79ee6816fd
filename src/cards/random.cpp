/*
 * Serves scripted values until the script runs out, then draws from the seeded generator.
 */
#include "cards/random.h"

#include <algorithm>

namespace vp {

int ScriptedRandom::uniform(int lo, int hi) {
    if (script_.empty()) return rest_.uniform(lo, hi);
    const int v = script_.front();
    script_.pop_front();
    return std::clamp(v, lo, hi);
}

}  // namespace vp
