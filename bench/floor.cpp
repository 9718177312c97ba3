// The floor: the smallest Qt Widgets program that shows one maximized window with one label.
// The process benchmarks hold BINGO's whole-process figures against it. Started with the
// argument "caret", the window holds a focused line edit instead, for the idle reference of a
// blinking caret.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "caret") == 0) {
        QLineEdit edit(QStringLiteral("72"));
        edit.showMaximized();
        edit.setFocus();
        return application.exec();
    }
    QLabel label(QStringLiteral("BINGO"));
    label.showMaximized();
    return application.exec();
}
