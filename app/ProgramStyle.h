#pragma once
// The program's widget style: the desktop's own, except that the menu bar's overflow button
// reads its picture only when the button is first drawn. The menu bar asks for that picture
// when it is made, and reading the first picture file of a process loads every installed image
// format plug-in to find the file's format. The button shows only when the window is too narrow
// for the menu.

#include <QProxyStyle>

namespace app {

class TProgramStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Over the style of the given name: the one the application would use (the desktop's, or
    // the one the user chose with -style or QT_STYLE_OVERRIDE).
    explicit TProgramStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace app
