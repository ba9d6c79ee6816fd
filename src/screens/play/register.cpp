/*
 * Enters three play screens in the shared registry, each under a name with a factory. A factory
 * call builds a fresh screen without a parent and returns its raw pointer.
 */
#include "kit/registry.h"
#include "screens/families.h"
#include "screens/play/practical.h"
#include "screens/play/multi_hand.h"
#include "screens/play/total_training.h"

namespace screens {

void registerPlayScreens() {
    auto& registry = kit::Registry::instance();
    registry.registerScreen(QStringLiteral("Jitusen"), [] { return new PracticalScreen; });
    registry.registerScreen(QStringLiteral("JitusenMulti"), [] { return new MultiHandScreen; });
    registry.registerScreen(QString::fromUtf8(TotalTrainingScreen::kName), [] { return new TotalTrainingScreen; });
}

}  // namespace screens
