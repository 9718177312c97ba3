#include "tests/support/ThreeWindows.h"

#include "app/CommonU.h"
#include "app/FrmSettingU.h"
#include "app/FrmSpU.h"

#include <QTest>

namespace bingotest {

ThreeWindows::ThreeWindows()
{
    FreshStart(3);
    // As the main window's start-up would: the dialogs opened on their own find the data
    // folder settled and the default roster in it.
    app::RosterStartup(roster_);
}

ThreeWindows::~ThreeWindows()
{
    dialog_.reset();
    if (main_)
        main_->window()->close();
}

QWidget* ThreeWindows::open(const QString& which)
{
    if (which == QLatin1String("main")) {
        main_ = std::make_unique<MainWindowDriver>();
        main_->newGame(12);
        if (!main_->draw())
            return nullptr;
        return main_->window();
    }
    if (which == QLatin1String("chance")) {
        auto* chance = new app::TFrmSp(nullptr);
        chance->SetNOLST(QStringLiteral("1,2,3"));
        chance->SetFMENBER(&roster_);
        dialog_.reset(chance);
    } else {
        dialog_.reset(new app::TFrmSetting(nullptr));
    }
    dialog_->open();
    if (!QTest::qWaitForWindowExposed(dialog_.get()))
        qFatal("the dialog was not exposed");
    return dialog_.get();
}

} // namespace bingotest
