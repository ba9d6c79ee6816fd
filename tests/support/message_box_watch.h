// Answering a real message box in a test: the box is caught as it shows, by
// its Show event (no polling timer), and handed over inside its own event
// loop, where it can be answered.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <utility>

namespace testing_support {

// Hands the next message box that shows to act, once, inside the box's own
// event loop.
inline void whenNextMessageBoxShows(std::function<void(QMessageBox*)> act) {
    class Watch : public QObject {
    public:
        explicit Watch(std::function<void(QMessageBox*)> act) : QObject(qApp), act_(std::move(act)) {
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
            if (!box || done_) return false;
            done_ = true;
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                box, [box = QPointer<QMessageBox>(box), act = std::move(act_)] { if (box) act(box); },
                Qt::QueuedConnection);
            deleteLater();
            return false;
        }

    private:
        std::function<void(QMessageBox*)> act_;
        bool done_ = false;
    };
    new Watch(std::move(act));
}

}  // namespace testing_support
