// A Qt generic plugin that the release tests load into the real program (QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS), so they can tell, without a person, whether it started cleanly.
// It watches the top-level windows: any message box (the error report of a sound that cannot
// be opened, say) is printed as "box: <title>: <text>" and ends the program with status 2;
// once the main window shows with no modal window over it, start-up is over: it prints
// "started" and leaves the event loop, so the program ends as main() returns.

#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class StartupProbe : public QObject {
public:
    StartupProbe()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &StartupProbe::look);
        timer->start(50);
    }

private:
    void look()
    {
        bool mainShown = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                std::printf("box: %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
                std::fflush(stdout);
                ::_exit(2);   // the box is modal and nobody answers it
            }
            mainShown = mainShown || w->objectName() == QLatin1String("FrmMain");
        }
        // Two quiet looks in a row: start-up ran inside the first show, before the first.
        quietLooks_ = mainShown && !QApplication::activeModalWidget() ? quietLooks_ + 1 : 0;
        if (quietLooks_ == 2) {
            std::printf("started\n");
            std::fflush(stdout);
            // exit(), not quit(): quit() would close the window, which asks before it quits.
            QCoreApplication::exit(0);
        }
    }

    int quietLooks_ = 0;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupProbe.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("bingostartupprobe"), Qt::CaseInsensitive) == 0 ? new StartupProbe : nullptr;
    }
};

#include "StartupProbe.moc"
