#include "app/ProgramStyle.h"

#include <QIconEngine>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace app {

namespace {

// An icon made by the style the first time anything about its pictures is asked.
class DeferredIconEngine : public QIconEngine {
public:
    using Source = std::function<QIcon()>;

    explicit DeferredIconEngine(Source source) : state_(std::make_shared<State>(State{std::move(source), {}})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A style's standard icon has pictures; asking must not read them.
    bool isNull() override { return state_->icon ? state_->icon->isNull() : false; }
    QString key() const override { return QStringLiteral("bingo.deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(state_); }

private:
    struct State {
        Source source;
        std::optional<QIcon> icon;
    };
    explicit DeferredIconEngine(std::shared_ptr<State> state) : state_(std::move(state)) {}

    const QIcon& icon()
    {
        if (!state_->icon)
            state_->icon = state_->source();
        return *state_->icon;
    }

    std::shared_ptr<State> state_;   // shared by the copies, so that one reading serves all
};

} // namespace

QIcon TProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The widget may be gone by the time the picture is read; only the style is asked then.
    QPointer<const QStyle> base = baseStyle();
    return QIcon(new DeferredIconEngine([base, standardIcon] {
        return base ? base->standardIcon(standardIcon) : QIcon();
    }));
}

} // namespace app
