/*
 * Gives the windows a shared look and shared input rules: backgrounds, buttons, title bars, dialog
 * placement, Esc handling and number reading. Widgets made here belong to the parent passed in,
 * which deletes them. The two number functions share one limit, so WholeValue returns whatever
 * FitsWhole accepts without saturating it.
 */
#include "app/FormHelpers.h"

#include "controls/ShadoLbl.h"
#include "platform/widgets/Fonts.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <limits>

namespace app {

namespace {

// 2^63 exactly: the first value whose integer part no longer fits.
constexpr long double kWholeLimit = 9223372036854775808.0L;

class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The key reaches the dialog once the focused control has passed it on.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setBackground(QWidget* widget, platform::TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, platform::ToQColor(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(platform::PixelFont(platform::kFontTahoma, pixels));
    return button;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels, QRect bounds)
{
    QPushButton* button = makeButton(parent, name, caption, pixels);
    button->setGeometry(bounds);
    return button;
}

controls::TShadowLabel* MakeTitleBar(QWidget* panel, const QString& caption)
{
    // Constructing the layout with the panel installs it there, so the panel must not already have
    // one.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new controls::TShadowLabel(panel);
    label->setObjectName(QStringLiteral("ShadowLabel4"));
    controls::SetTitleBarStyle(*label);
    label->SetCaption(caption);
    layout->addWidget(label);
    return label;
}

void centerOnOwner(QWidget* dialog)
{
    // With an owner of 1000 x 600 at (0, 0) and a dialog of 400 x 200, the centres are (499, 299)
    // and (199, 99), so the dialog moves to (300, 200).
    if (const QWidget* owner = dialog->parentWidget())
        dialog->move(owner->geometry().center() - dialog->rect().center());
}

bool FitsWhole(long double value)
{
    const long double whole = std::trunc(value);
    // The range is lopsided: -2^63 fits but 2^63 does not. NaN fails both comparisons and gives
    // false.
    return whole >= -kWholeLimit && whole < kWholeLimit;
}

qint64 WholeValue(long double value)
{
    // NaN would slip past both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const long double whole = std::trunc(value);
    if (whole >= kWholeLimit)
        return std::numeric_limits<qint64>::max();
    if (whole < -kWholeLimit)
        return std::numeric_limits<qint64>::min();
    // In range by now, so the cast is exact: 72.9 gives 72 and -3.7 gives -3.
    return qint64(whole);
}

void keepOpenOnEscape(QDialog* dialog)
{
    // The dialog is the filter's parent, so the filter is deleted with it.
    dialog->installEventFilter(new EscapeFilter(dialog));
}

} // namespace app
