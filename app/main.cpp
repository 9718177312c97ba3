// Program entry: the application object, the main window, the event loop.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FirstFrame.h"
#include "sound/Engine.h"

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    app::PrepareApplication();
    app::TFrmMain FrmMain;
    FrmMain.showMaximized();
    // Sound starts once the window is on the screen; the players opened while it was built
    // load their files then, long before anyone can press a button.
    platform::AfterFirstFrame(*FrmMain.windowHandle(), sound::StartEngine);
    return application.exec();
}
