// Each family of screens registers its screens with the registry by name.
#pragma once

namespace screens {

void registerEvScreens();     // expected-value tables, peeks and the drill
void registerPlayScreens();   // practical, multi-hand and total training
void registerMatchScreens();  // match, speed and expected-value match training
void registerSimScreens();    // strategy, limit and expected-value simulations
void registerPrintScreens();  // the print screens

}  // namespace screens
