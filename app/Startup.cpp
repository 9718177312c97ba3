#include "app/Startup.h"

#include "app/ProgramStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmapCache>
#include <QStyle>

namespace app {

void PrepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("BINGO"));
    const QStyle* style = QApplication::style();
    if (const auto* program = qobject_cast<const TProgramStyle*>(style))
        style = program->baseStyle();
    QApplication::setStyle(new TProgramStyle(style->name()));
    // The style keeps a picture of every button face it has drawn, in each state, up to 10 MB;
    // the roll buttons' faces are nearly 400 KB each. Redrawing one costs far less than keeping
    // them all for the whole evening.
    QPixmapCache::setCacheLimit(1024);
    // Ties the windows to the installed desktop entry (Wayland's app id) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.toramu.Bingo"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("jp.toramu.Bingo")));
}

} // namespace app
