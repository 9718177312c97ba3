// Program entry: the application object, the main window, the event loop.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    app::PrepareApplication();
    app::TFrmMain FrmMain;
    FrmMain.showMaximized();
    return application.exec();
}
