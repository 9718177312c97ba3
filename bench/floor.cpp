// The floor: the smallest Qt Widgets program that shows one maximized window with one label.
// The process benchmarks hold BINGO's whole-process figures against it.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("BINGO"));
    label.showMaximized();
    return application.exec();
}
