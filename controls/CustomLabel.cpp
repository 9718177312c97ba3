/*
 * Draws a QLabel's text by its own rules and keeps the bounds fitted to it. Setters store a value,
 * fit the bounds again where the measured size can change, and ask for a repaint through
 * Invalidate; Qt then calls paintEvent, which hands over to Paint. Measuring and drawing start
 * from the same TextFlags, so the fitted size suits what Paint draws. invalidArea_ is set only
 * inside SetCaption and narrows the one Invalidate call made there.
 */
#include "controls/CustomLabel.h"

#include "controls/Change.h"
#include "platform/widgets/DrawText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

using namespace platform;

namespace controls {

TCustomLabel::TCustomLabel(QWidget* parent)
    : QLabel(parent), color_(clBtnFace), fontColor_(clWindowText)
{
    setTextFormat(Qt::PlainText);
    // The attribute promises Qt that Paint covers every pixel, which holds only while the
    // background is filled, so it must change together with transparent_.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
    resize(65, 17);
}

QString TCustomLabel::Caption() const
{
    return text();
}

void TCustomLabel::SetCaption(const QString& caption)
{
    if (caption == text())
        return;
    // Both are taken before the text changes: CaptionArea answers for the caption as it stands
    // now, and the old bounds show later whether the label moved or was resized.
    const QRect bounds = geometry();
    const QRegion before = CaptionArea();
    // QLabel repaints all of itself on a new text; here Invalidate decides what to repaint.
    const bool updatesOff = testAttribute(Qt::WA_UpdatesDisabled);
    // The attribute is set directly because setUpdatesEnabled(true) would itself repaint the whole
    // widget. The saved state goes back afterwards, so a label whose updates were already off
    // stays that way.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, updatesOff);
    AdjustBounds();
    // The roll rewrites the big display 20 times a second: repaint what the text covered and
    // covers, not the whole label.
    if (geometry() == bounds)
        invalidArea_ = before + CaptionArea();
    Invalidate();
    invalidArea_.reset();
}

TColor TCustomLabel::Color() const
{
    return color_;
}

void TCustomLabel::SetColor(TColor color)
{
    if (controls::Change(color_, color))
        Invalidate();
}

TColor TCustomLabel::FontColor() const
{
    return fontColor_;
}

void TCustomLabel::SetFontColor(TColor color)
{
    if (controls::Change(fontColor_, color))
        Invalidate();
}

bool TCustomLabel::Transparent() const
{
    return transparent_;
}

void TCustomLabel::SetTransparent(bool transparent)
{
    if (!controls::Change(transparent_, transparent))
        return;
    // What lies beneath shows through only when Qt paints it first.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
    Invalidate();
}

TAlignment TCustomLabel::Alignment() const
{
    return alignment_;
}

void TCustomLabel::SetAlignment(TAlignment alignment)
{
    if (controls::Change(alignment_, alignment))
        Invalidate();
}

TTextLayout TCustomLabel::Layout() const
{
    return layout_;
}

void TCustomLabel::SetLayout(TTextLayout layout)
{
    if (controls::Change(layout_, layout))
        Invalidate();
}

bool TCustomLabel::WordWrap() const
{
    return wordWrap_;
}

void TCustomLabel::SetWordWrap(bool wordWrap)
{
    if (!controls::Change(wordWrap_, wordWrap))
        return;
    // Wrapping changes the measured size, so the fit comes first; the repaint is still needed when
    // AutoSize is off or the size comes out the same.
    AdjustBounds();
    Invalidate();
}

bool TCustomLabel::ShowAccelChar() const
{
    return showAccelChar_;
}

void TCustomLabel::SetShowAccelChar(bool show)
{
    if (!controls::Change(showAccelChar_, show))
        return;
    AdjustBounds();
    Invalidate();
}

bool TCustomLabel::AutoSize() const
{
    return autoSize_;
}

void TCustomLabel::SetAutoSize(bool autoSize)
{
    if (!controls::Change(autoSize_, autoSize))
        return;
    AdjustBounds();
}

void TCustomLabel::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
}

QSize TCustomLabel::sizeHint() const
{
    return size();
}

QSize TCustomLabel::minimumSizeHint() const
{
    return QSize(0, 0);
}

void TCustomLabel::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    Paint(canvas);
}

void TCustomLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        AdjustBounds();
        Invalidate();
        break;
    case QEvent::EnabledChange:
        Invalidate();
        break;
    default:
        break;
    }
}

void TCustomLabel::Invalidate()
{
    if (invalidArea_)
        update(*invalidArea_);
    else
        update();
}

QRegion TCustomLabel::CaptionArea() const
{
    return rect();
}

unsigned TCustomLabel::TextFlags() const
{
    // The prefix flag is left to MeasureCaption and DrawCaption, which both add it by the same
    // test.
    unsigned flags = DT_EXPANDTABS;
    switch (alignment_) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    }
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    return flags;
}

int TCustomLabel::LayoutOffset(TTextLayout layout, int height, int textHeight)
{
    // With height 17 and textHeight 13, tlCenter gives 2 and tlBottom 4; with height 10 they give
    // -1 and -3, so the text starts above the label.
    switch (layout) {
    case tlCenter: return (height - textHeight) / 2;
    case tlBottom: return height - textHeight;
    case tlTop: break;
    }
    return 0;
}

QString TCustomLabel::MeasuredCaption() const
{
    const QString caption = Caption();
    if (caption.isEmpty() || (showAccelChar_ && caption == QLatin1String("&")))
        return caption + u' ';
    return caption;
}

int TCustomLabel::MeasureCaption(QRect& rect, unsigned flags) const
{
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    return CalcTextRect(QFontMetrics(font(), this), MeasuredCaption(), rect, flags);
}

void TCustomLabel::DrawCaption(QPainter& canvas, QRect rect, unsigned flags) const
{
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    canvas.setFont(font());
    if (isEnabled()) {
        canvas.setPen(ToQColor(fontColor_));
        DrawTextW(canvas, Caption(), rect, flags);
        return;
    }
    // The highlight goes first so that the shadow-coloured text covers it where the two overlap.
    QRect highlight = rect.translated(1, 1);
    canvas.setPen(ToQColor(clBtnHighlight));
    DrawTextW(canvas, Caption(), highlight, flags);
    canvas.setPen(ToQColor(clBtnShadow));
    DrawTextW(canvas, Caption(), rect, flags);
}

void TCustomLabel::Paint(QPainter& canvas)
{
    if (!transparent_)
        canvas.fillRect(rect(), ToQColor(color_));
    const unsigned flags = TextFlags();
    // Measuring works on a copy. The drawing rectangle keeps the label's full width, because
    // horizontal alignment is relative to it, and is only shifted by the layout offset.
    QRect measured = rect();
    const int textHeight = MeasureCaption(measured, flags);
    DrawCaption(canvas, rect().translated(0, LayoutOffset(layout_, height(), textHeight)), flags);
}

void TCustomLabel::AdjustBounds()
{
    if (!autoSize_)
        return;
    // Example for a right-justified label: at x 100 with width 65 and a fitted width of 40, left
    // becomes 100 + 65 - 40 = 125 and the right edge stays at 165.
    QRect fitted = rect();
    MeasureCaption(fitted, TextFlags());
    // A right-justified label keeps its right edge.
    const int left = alignment_ == taRightJustify ? x() + width() - fitted.width() : x();
    SetBounds(left, y(), fitted.width(), fitted.height());
}

} // namespace controls
