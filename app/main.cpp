// Program entry: the application object, the main window, the event loop.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "platform/SoundEngine.h"

int main(int argc, char** argv)
{
    // Sound starts in the background while the windows are built.
    platform::StartSoundEngine();
    platform::TApplication application(argc, argv);
    app::PrepareApplication();
    app::TFrmMain FrmMain;
    FrmMain.showMaximized();
    return application.exec();
}
