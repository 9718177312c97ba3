/*
 * Fills a panel with a title label that the panel owns, so the returned pointer is good only while
 * the panel lives.
 */
#include "app/TitleBar.h"

#include "controls/ShadoLbl.h"

#include <QVBoxLayout>

namespace app {

controls::TShadowLabel* MakeTitleBar(QWidget* panel, const QString& caption)
{
    // The panel must not have a layout yet: Qt refuses a second one.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new controls::TShadowLabel(panel);
    label->setObjectName(QStringLiteral("ShadowLabel4"));
    controls::SetTitleBarStyle(*label);
    label->SetCaption(caption);
    layout->addWidget(label);
    return label;
}

} // namespace app
