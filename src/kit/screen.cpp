/*
 * Keeps a screen alive while a long run uses it: a release asked for meanwhile is only noted, and
 * the RunGuard that holds the run schedules the deletion when it ends.
 */
#include "kit/screen.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "kit/registry.h"

namespace kit {

Screen::Screen(const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), name_(name) {
    setObjectName(name);
    setWindowTitle(title);
}

Screen::~Screen() = default;

bool Screen::pumpAndContinue() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Read after the events, since one of them may have closed or hidden the screen.
    return !closing_ && isVisible();
}

void Screen::markClosing() { closing_ = true; }

void Screen::releaseWhenIdle() {
    if (running_) {
        deleteRequested_ = true;  // the run's guard deletes us when it ends
    } else {
        deleteLater();
    }
}

void Screen::closeEvent(QCloseEvent* event) {
    if (!closing_) Registry::instance().closedByUser(this);
    event->accept();
}

Screen::RunGuard::RunGuard(Screen* screen) : screen_(screen) {
    if (screen && !screen->running_ && !screen->closing_) {
        screen->running_ = true;
        acquired_ = true;
    }
}

Screen::RunGuard::~RunGuard() {
    // A guard that was refused must not clear the flag of the run still going on.
    if (!acquired_ || !screen_) return;
    screen_->running_ = false;
    if (screen_->deleteRequested_) screen_->deleteLater();
}

}  // namespace kit
