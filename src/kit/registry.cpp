/*
 * Keeps one loaded screen per name and takes it from creation to release. loadWith() reuses the
 * loaded screen or calls the factory. runUnload() runs the close handlers, during which events may
 * arrive, so the name stands in unloading_ and show() and open() only leave a request in reopen_.
 * Once the old screen is let go, runUnload() carries that request out.
 */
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
    // The entry can outlive its screen; a deleted screen's QPointer reads as null and counts as
    // not loaded.
    if (it == loaded_.constEnd() || it->isNull() || (*it)->isClosing() || isUnloading(it->data())) return nullptr;
    return it->data();
}

bool Registry::isUnloading(const Screen* screen) const {
    return screen && unloading_.value(screen->screenName()) == screen;
}

// A show or open of a screen whose close is waiting: kept for when it ends.
bool Registry::keepOpening(const QString& name, const std::any* handOver) {
    const QPointer<Screen> closing = unloading_.value(name);
    if (!closing) return false;
    // The last request wins: a show() after an open() drops the values handed over. They are
    // copied because the caller's object is gone by then.
    reopen_.insert(name, handOver ? std::optional<std::any>(*handOver) : std::nullopt);
    return true;
}

bool Registry::isLoaded(const QString& name) const { return find(name) != nullptr; }

Screen* Registry::loadWith(const QString& name, const std::any* handOver) {
    if (Screen* s = find(name)) return s;
    if (unloading_.value(name)) return nullptr;  // a second one would stand beside it
    const auto it = factories_.constFind(name);
    if (it == factories_.constEnd()) return nullptr;
    Screen* screen = (*it)();
    // Entered before the handlers run, so a load of the same name from onLoad() finds this screen.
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

Screen* Registry::show(const QString& name) {
    if (keepOpening(name, nullptr)) return nullptr;
    return bringForward(loadWith(name, nullptr));
}

Screen* Registry::open(const QString& name, const std::any& handOver) {
    if (keepOpening(name, &handOver)) return nullptr;
    return bringForward(loadWith(name, &handOver));
}

void Registry::unload(const QString& name) {
    // For a closing screen this is all that happens, since find() returns null for it.
    reopen_.remove(name);
    if (Screen* screen = find(name)) runUnload(screen);
}

// The unload handling, which may wait while events go on; then the screen
// goes, and an opening asked for meanwhile is carried out.
void Registry::runUnload(Screen* screen) {
    const QString name = screen->screenName();
    unloading_.insert(name, screen);
    screen->onQueryUnload();
    screen->onUnload();
    // Must come before the reopening: loadWith() refuses a name still listed here.
    unloading_.remove(name);
    forget(screen);
    if (!reopen_.contains(name)) return;
    const std::optional<std::any> handOver = reopen_.take(name);
    bringForward(loadWith(name, handOver ? &*handOver : nullptr));
}

void Registry::unloadAll(const QStringList& names) {
    for (const QString& n : names) unload(n);
}

void Registry::closedByUser(Screen* screen) {
    if (!screen || screen->isClosing() || isUnloading(screen)) return;
    if (find(screen->screenName()) != screen) {
        // Not a registered instance (a test's own screen): just let it go.
        screen->onQueryUnload();
        screen->onUnload();
        screen->markClosing();
        return;
    }
    runUnload(screen);
}

void Registry::forget(Screen* screen) {
    screen->markClosing();
    // Another instance under the same name keeps its entry.
    if (loaded_.value(screen->screenName()) == screen) loaded_.remove(screen->screenName());
    screen->hide();
    screen->releaseWhenIdle();
}

void Registry::closeAllForExit() {
    // The copy lets loaded_ be emptied first. All screens are hidden before the first exit handler
    // runs, and released after the last.
    const auto screens = loaded_.values();
    loaded_.clear();
    reopen_.clear();  // nothing opens any more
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
