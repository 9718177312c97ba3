#include "controls/WakuLabel.h"

#include "controls/Change.h"
#include "platform/widgets/DrawText.h"

#include <QFontMetrics>
#include <QPainter>

using namespace platform;

namespace controls {

namespace {

// The outline of r with a one-pixel pen by the GDI rule: columns left and right - 1, rows top
// and bottom - 1.
void outlineRect(QPainter& canvas, const QRect& r, const QColor& color)
{
    if (r.isEmpty())
        return;
    canvas.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    canvas.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    canvas.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    canvas.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

} // namespace

TWakuLabel::TWakuLabel(QWidget* parent)
    : TCustomLabel(parent)
{
}

bool TWakuLabel::Outline() const
{
    return FOutline;
}

// Repaints even when the value is the same, as this control always has (unlike its colour).
void TWakuLabel::SetOutline(bool outline)
{
    FOutline = outline;
    Invalidate();
}

TColor TWakuLabel::OutlineColor() const
{
    return FOutlineColor;
}

void TWakuLabel::SetOutlineColor(TColor color)
{
    if (controls::Change(FOutlineColor, color))
        Invalidate();
}

void TWakuLabel::Paint(QPainter& canvas)
{
    if (!FOutline) {
        TCustomLabel::Paint(canvas);
        return;
    }
    QRect r = rect();
    if (!Transparent())
        canvas.fillRect(r, ToQColor(Color()));
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setFont(font());
    outlineRect(canvas, r, ToQColor(FOutlineColor));
    // Nothing to write. Measuring the line would still load the face at this size: for the big
    // display, empty until the first draw, a face and size used nowhere else.
    if (Caption().isEmpty())
        return;
    QRect text = textRect(TextLineHeight(canvas));
    // Prefixes always apply and the font colour is used whether enabled or not.
    canvas.setPen(ToQColor(FontColor()));
    DrawTextW(canvas, Caption(), text, TextFlags());
}

QRect TWakuLabel::textRect(int lineHeight) const
{
    // Inset one pixel left and right; one line's height places the text even when it wraps.
    return rect().adjusted(1, 0, -1, 0).translated(0, LayoutOffset(Layout(), height(), lineHeight));
}

QRegion TWakuLabel::CaptionArea() const
{
    if (!FOutline)
        return TCustomLabel::CaptionArea();
    const QFontMetrics metrics(font(), this);
    return TextPaintRegion(metrics, Caption(), textRect(metrics.height()), TextFlags());
}

void TWakuLabel::AdjustBounds()
{
    TCustomLabel::AdjustBounds();
    if (AutoSize() && FOutline)
        SetBounds(x(), y(), width() + 2, height());
}

} // namespace controls
