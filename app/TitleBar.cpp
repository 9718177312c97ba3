#include "app/TitleBar.h"

#include "controls/ShadoLbl.h"

namespace app {

controls::TShadowLabel* MakeTitleBar(QWidget* parent, const QString& caption)
{
    auto* label = new controls::TShadowLabel(parent);
    label->setObjectName(QStringLiteral("ShadowLabel4"));
    controls::SetTitleBarStyle(*label);
    label->SetCaption(caption);
    return label;
}

} // namespace app
