// Random source: one generator per screen, seeded once. A deal never
// repeats because of reseeding. Tests inject seeded or scripted sources.
#pragma once

#include <functional>
#include <memory>

#include "cards/random.h"

namespace kit {

using vp::RandomSource;
using vp::ScriptedRandom;
using vp::SeededRandom;

// A new generator for a screen: seeded once from the system's entropy and a
// counter, or whatever the installed factory makes (tests).
std::unique_ptr<RandomSource> newRandomSource();
using RandomFactory = std::function<std::unique_ptr<RandomSource>()>;
void setRandomFactory(RandomFactory factory);  // empty restores the default

}  // namespace kit
