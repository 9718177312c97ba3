#pragma once
// Acting on a modal dialog from inside its own event loop, as a person would.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace bingotest {

// Runs `action` once the next modal window of type T is showing (polled from the event loop,
// so it works inside the dialog's exec()). When none shows within `timeoutMs` the poll ends
// and the failure is recorded, so no poll outlives its test and acts on a later dialog.
template <typename T>
void WhenModalShows(std::function<void(T*)> action, int timeoutMs = 30000)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, action, deadline, timeoutMs] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail(qPrintable(QStringLiteral("no %1 showed within %2 ms")
                                        .arg(QString::fromLatin1(T::staticMetaObject.className()))
                                        .arg(timeoutMs)),
                         __FILE__, __LINE__);
        }
    });
    timer->start();
}

} // namespace bingotest
