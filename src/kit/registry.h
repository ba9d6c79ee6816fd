// Every screen is reached by its name. show() loads a screen when needed and
// brings it forward; unload() closes a loaded screen with its handlers.
//
// A screen's close may wait (records still being written) while the program
// goes on answering. Meanwhile the screen counts as closed: find() does not
// hand it back, and a show or open of its name is kept and carried out, on a
// new screen, as soon as the close ends.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <optional>

#include "kit/screen.h"

namespace kit {

class Registry {
public:
    using Factory = std::function<Screen*()>;

    static Registry& instance();

    void registerScreen(const QString& name, Factory factory);

    // Loads the screen if it is not loaded (running its load handling), then
    // shows it modeless and brings it forward. Returns the screen; null
    // while a screen of that name is closing (it opens anew once closed).
    Screen* show(const QString& name);
    // Opens a screen with the values its opener hands over (typically a
    // screen of another family, so the opener names the screen and a type
    // both can see): a screen that is not loaded is created, given the
    // values (Screen::takeHandOver), loaded and shown; a loaded screen is only
    // brought forward and keeps the values it was opened with. While a
    // screen of that name is closing, as show().
    Screen* open(const QString& name, const std::any& handOver);
    // Loads without showing (for tests and openers that need the instance);
    // null while a screen of that name is closing.
    Screen* load(const QString& name);
    // Closes a loaded screen: query-unload, unload, hide, delete later.
    // Does nothing for a screen that is not loaded; for one that is closing
    // it drops an opening asked for meanwhile.
    void unload(const QString& name);
    void unloadAll(const QStringList& names);

    bool isLoaded(const QString& name) const;
    Screen* find(const QString& name) const;
    template <class T>
    T* findAs(const QString& name) const { return qobject_cast<T*>(find(name)); }

    // Program end: every open screen closes without its unload handling;
    // each finishes what must not be lost (Screen::onProgramExit) before it
    // goes.
    void closeAllForExit();

    // Called by a screen that was closed by its own window's close box.
    void closedByUser(Screen* screen);

private:
    Registry() = default;
    void forget(Screen* screen);
    void runUnload(Screen* screen);
    bool isUnloading(const Screen* screen) const;
    bool keepOpening(const QString& name, const std::any* handOver);
    Screen* loadWith(const QString& name, const std::any* handOver);
    Screen* bringForward(Screen* screen);

    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<Screen>> loaded_;
    // Screens whose unload handling runs, by name, and the openings asked
    // for meanwhile (with the values handed over, if any).
    QHash<QString, QPointer<Screen>> unloading_;
    QHash<QString, std::optional<std::any>> reopen_;
};

}  // namespace kit
