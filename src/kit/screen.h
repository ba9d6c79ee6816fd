// A screen of the program: a top-level window reached by name through the
// registry. Screens own their state while loaded and are deleted on unload.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace kit {

class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(const QString& name, const QString& title, QWidget* parent = nullptr);
    ~Screen() override;

    const QString& screenName() const { return name_; }

    // The values an opener hands over when it opens the screen through
    // Registry::open: given once, to a screen just created, before its load
    // handling. A screen keeps what it was opened with; it never reads
    // another screen's state.
    virtual void takeHandOver(const std::any& values) { (void)values; }
    // Load handling: runs once, when the registry first shows the screen.
    virtual void onLoad() {}
    // Query-unload and unload handling: run, in this order, when the screen
    // is unloaded by the menu or closed by the user.
    virtual void onQueryUnload() {}
    virtual void onUnload() {}
    // Program end, the screen already hidden and closing: what must not be
    // lost (records still being written) is finished here, while the
    // program's events go on.
    virtual void onProgramExit() {}

    // True once the screen has been unloaded (or the program is ending).
    bool isClosing() const { return closing_; }

    // For long runs: lets pending events through, then tells whether the
    // run may go on (the screen is still open and visible). Always call
    // from inside a RunGuard's scope.
    bool pumpAndContinue();

    // A long run holds one of these on its stack; the screen is never
    // deleted while a guard is alive, and a second run cannot start.
    class RunGuard {
    public:
        explicit RunGuard(Screen* screen);
        ~RunGuard();
        RunGuard(const RunGuard&) = delete;
        RunGuard& operator=(const RunGuard&) = delete;
        // False when a run was already going on: the new one must not start.
        bool acquired() const { return acquired_; }

    private:
        QPointer<Screen> screen_;
        bool acquired_ = false;
    };
    bool isRunning() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class Registry;
    void markClosing();
    void releaseWhenIdle();

    QString name_;
    bool closing_ = false;
    bool running_ = false;
    bool deleteRequested_ = false;
};

// Waits for work running on another thread while the screen's events go on
// (from inside a RunGuard's scope): between passes onTick runs (progress)
// while the screen stays open; once it is closed or hidden, stop is set and
// the wait goes on until the work has ended. True when the screen is still
// open at the end.
template <class T>
bool waitForWork(Screen& screen, std::future<T>& work, std::atomic<bool>& stop, std::chrono::milliseconds pass,
                 const std::function<void()>& onTick = {}) {
    bool open = true;
    do {
        if (open && !screen.pumpAndContinue()) {
            open = false;
            stop = true;
        }
        if (open && onTick) onTick();
    } while (work.wait_for(pass) != std::future_status::ready);
    return open && !screen.isClosing();
}

}  // namespace kit
