#include "platform/widgets/FirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace platform {

namespace {

class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWindow& window, std::function<void()> then) : QObject(&window), then_(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    // The widgets draw and flush an exposure while it is delivered, after the filters have
    // seen it; a call queued here runs once the frame is out.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(then_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void AfterFirstFrame(QWindow& window, std::function<void()> then)
{
    // A modal box shown while the window was being shown lets the exposure through early.
    if (window.isExposed())
        QTimer::singleShot(0, &window, std::move(then));
    else
        new FirstFrameWatch(window, std::move(then));
}

} // namespace platform
