#pragma once
// Acting on a modal dialog from inside its own event loop, as a person would.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace bingotest {

// Runs `action` once the next modal window of type T is showing (polled from the event loop,
// so it works inside the dialog's exec()).
template <typename T>
void WhenModalShows(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(dialog);
            }
        }
    });
    timer->start();
}

} // namespace bingotest
