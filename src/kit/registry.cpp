#include "kit/registry.h"

namespace kit {

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::registerScreen(const QString& name, Factory factory) {
    factories_.insert(name, std::move(factory));
}

Screen* Registry::find(const QString& name) const {
    const auto it = loaded_.constFind(name);
    if (it == loaded_.constEnd() || it->isNull() || (*it)->isClosing()) return nullptr;
    return it->data();
}

bool Registry::isLoaded(const QString& name) const { return find(name) != nullptr; }

Screen* Registry::loadWith(const QString& name, const std::any* handOver) {
    if (Screen* s = find(name)) return s;
    const auto it = factories_.constFind(name);
    if (it == factories_.constEnd()) return nullptr;
    Screen* screen = (*it)();
    loaded_.insert(name, screen);
    if (handOver) screen->takeHandOver(*handOver);
    screen->onLoad();
    return screen;
}

Screen* Registry::load(const QString& name) { return loadWith(name, nullptr); }

Screen* Registry::bringForward(Screen* screen) {
    if (!screen) return nullptr;
    screen->show();
    screen->raise();
    screen->activateWindow();
    return screen;
}

Screen* Registry::show(const QString& name) { return bringForward(loadWith(name, nullptr)); }

Screen* Registry::open(const QString& name, const std::any& handOver) {
    return bringForward(loadWith(name, &handOver));
}

void Registry::unload(const QString& name) {
    Screen* screen = find(name);
    if (!screen) return;
    screen->onQueryUnload();
    screen->onUnload();
    forget(screen);
}

void Registry::unloadAll(const QStringList& names) {
    for (const QString& n : names) unload(n);
}

void Registry::closedByUser(Screen* screen) {
    if (!screen || screen->isClosing()) return;
    if (find(screen->screenName()) != screen) {
        // Not a registered instance (a test's own screen): just let it go.
        screen->onQueryUnload();
        screen->onUnload();
        screen->markClosing();
        return;
    }
    screen->onQueryUnload();
    screen->onUnload();
    forget(screen);
}

void Registry::forget(Screen* screen) {
    screen->markClosing();
    loaded_.remove(screen->screenName());
    screen->hide();
    screen->releaseWhenIdle();
}

void Registry::closeAllForExit() {
    const auto screens = loaded_.values();
    loaded_.clear();
    for (const QPointer<Screen>& s : screens) {
        if (!s) continue;
        s->markClosing();
        s->hide();
    }
    for (const QPointer<Screen>& s : screens)
        if (s) s->onProgramExit();
    for (const QPointer<Screen>& s : screens)
        if (s) s->releaseWhenIdle();
}

}  // namespace kit
