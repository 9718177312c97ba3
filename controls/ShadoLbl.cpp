/*
 * Paints a label in layers: the background, the shadow copy, the highlight copy and last the
 * caption, each over the one before. The setters store settings, and Paint reads them afresh on
 * each call, drawing either into an off-screen image that is copied over at the end or straight
 * onto the widget's canvas. The two TShadow objects know nothing of the label; they report changes
 * through a callback that the label's constructor connects to Invalidate. SetTitleBarStyle sets up
 * one fixed look through the same public setters.
 */
#include "controls/ShadoLbl.h"

#include "controls/Change.h"
#include "platform/core/Exception.h"
#include "platform/widgets/DrawText.h"
#include "platform/widgets/Fonts.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

namespace controls {

using namespace platform;

namespace {

QString className(const QObject* object)
{
    if (!object)
        return QStringLiteral("nil");
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // The meta-object's name includes the namespace, so "controls::TShadow" is cut to "TShadow".
    // With no colon lastIndexOf gives -1, and mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

// TShadow

TShadow::TShadow() = default;

void TShadow::SetVisible(bool visible)
{
    if (controls::Change(visible_, visible))
        changed();
}

void TShadow::SetColor(TColor color)
{
    if (controls::Change(color_, color))
        changed();
}

void TShadow::SetOffsetLeft(int offset)
{
    if (controls::Change(offsetLeft_, offset))
        changed();
}

void TShadow::SetOffsetTop(int offset)
{
    if (controls::Change(offsetTop_, offset))
        changed();
}

void TShadow::Assign(const QObject* source)
{
    // The cast yields null for a null source as well as for another class; className then reports
    // the former as "nil".
    const auto* other = qobject_cast<const TShadow*>(source);
    if (!other)
        throw AssignError(QStringLiteral("%1 を %2 に代入できません")
                              .arg(className(source), className(this)));
    // The fields are written directly, since going through the setters could notify up to four
    // times; the one call to changed() covers them all.
    visible_ = other->visible_;
    color_ = other->color_;
    offsetLeft_ = other->offsetLeft_;
    offsetTop_ = other->offsetTop_;
    changed();
}

void TShadow::changed()
{
    // Calling an empty std::function throws, and a TShadow has no callback until its owner sets
    // one. The label's constructor relies on this check when it sets the highlight's defaults.
    if (onChange_)
        onChange_(this);
}

// TShadowLabel

TShadowLabel::TShadowLabel(QWidget* parent)
    : TCustomLabel(parent), highlight_(std::make_unique<TShadow>()),
      shadow_(std::make_unique<TShadow>())
{
    // The highlight's own defaults are set before it is hooked, so they request no repaint.
    highlight_->SetColor(clWhite);
    highlight_->SetOffsetLeft(-1);
    highlight_->SetOffsetTop(-1);
    // Capturing this holds because the label owns both objects, and they are destroyed along with
    // it.
    highlight_->SetOnChange([this](QObject* sender) { ShadowChanged(sender); });
    shadow_->SetOnChange([this](QObject* sender) { ShadowChanged(sender); });
}

TShadowLabel::~TShadowLabel() = default;

void TShadowLabel::SetEllipsis(TEllipsis ellipsis)
{
    if (controls::Change(ellipsis_, ellipsis))
        Invalidate();
}

void TShadowLabel::SetFlickerless(bool flickerless)
{
    flickerless_ = flickerless;
}

void TShadowLabel::SetGradateVert(bool vertical)
{
    if (controls::Change(gradateVert_, vertical))
        Invalidate();
}

void TShadowLabel::SetGradation(bool gradation)
{
    if (controls::Change(gradation_, gradation))
        Invalidate();
}

void TShadowLabel::SetGradationColor(TColor color)
{
    if (controls::Change(gradationColor_, color))
        Invalidate();
}

void TShadowLabel::SetHighlight(const TShadow* highlight)
{
    // Null is ignored here; handed on to Assign, it would throw AssignError.
    if (!highlight)
        return;
    highlight_->Assign(highlight);
    Invalidate();
}

void TShadowLabel::SetShadow(const TShadow* shadow)
{
    if (!shadow)
        return;
    shadow_->Assign(shadow);
    Invalidate();
}

void TShadowLabel::SetTextGradation(TTextGradation gradation)
{
    if (controls::Change(textGradation_, gradation))
        Invalidate();
}

void TShadowLabel::SetTextGradationColor(TColor color)
{
    if (!controls::Change(textGradationColor_, color))
        return;
    // The colour is stored even when no repaint is requested, so turning the gradation on later
    // picks it up.
    if (textGradation_ != tgNone)
        Invalidate();
}

void TShadowLabel::SetTextMidColor(TColor color)
{
    if (!controls::Change(textMidColor_, color))
        return;
    if (textGradation_ == tg3Colors)
        Invalidate();
}

void TShadowLabel::ShadowChanged(QObject*)
{
    Invalidate();
}

unsigned TShadowLabel::textFlags() const
{
    unsigned flags = TextFlags();
    // Without this flag DrawTextW takes an ampersand as the mark of an accelerator and underlines
    // the next character instead of showing it.
    if (!ShowAccelChar())
        flags |= DT_NOPREFIX;
    if (ellipsis_ == elEnd)
        flags |= DT_END_ELLIPSIS;
    else if (ellipsis_ == elPath)
        flags |= DT_PATH_ELLIPSIS;
    return flags;
}

void TShadowLabel::Paint(QPainter& canvas)
{
    const QString text = MeasuredCaption();
    const unsigned flags = textFlags();

    // Composed off-screen unless transparent, where what lies beneath must show through.
    const bool offScreen = flickerless_ && !Transparent();
    // The painter is declared after the image it may paint on, so it is destroyed first.
    QImage bitmap;
    QPainter bitmapCanvas;
    if (offScreen) {
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels and tagged with the ratio, so that drawing stays in widget
        // coordinates: a width of 100 at ratio 1.5 makes 150 pixels.
        bitmap = QImage(qRound(width() * ratio), qRound(height() * ratio), QImage::Format_RGB888);
        bitmap.setDevicePixelRatio(ratio);
    }

    QRect r = rect();
    if (!Transparent()) {
        if (!gradation_) {
            if (offScreen)
                bitmap.fill(ToQColor(Color()));
            else
                canvas.fillRect(r, ToQColor(Color()));
        } else if (offScreen) {
            GradateBitmap(bitmap, gradationColor_, Color(), gradateVert_);
        } else {
            GradateRect(canvas, r, gradationColor_, Color(), gradateVert_);
        }
    }
    // Begun only after the background is in, because fill and GradateBitmap write to the image
    // itself and not through a painter.
    if (offScreen)
        bitmapCanvas.begin(&bitmap);
    QPainter& target = offScreen ? bitmapCanvas : canvas;
    // A painter begun on an image does not take over the widget's font, so it is set here for
    // either target.
    target.setFont(font());
    target.setBrush(Qt::NoBrush);

    QRect measured = r;
    const int textHeight = MeasureCaption(measured, flags);
    // The full rectangle is moved by the layout offset, and the two copies are offset from the
    // result, so all three shift together.
    r = rect().translated(0, LayoutOffset(Layout(), height(), textHeight));
    QRect highlightRect = r.translated(highlight_->OffsetLeft(), highlight_->OffsetTop());
    QRect shadowRect = r.translated(shadow_->OffsetLeft(), shadow_->OffsetTop());

    const bool enabled = isEnabled();
    const TColor shadowColor = enabled ? shadow_->Color() : clGray;
    const TColor highlightColor = enabled ? highlight_->Color() : clBtnHighlight;
    const TColor textColor = enabled ? FontColor() : clBtnShadow;

    // The order decides what covers what: the highlight lies over the shadow, and the caption over
    // both.
    if (shadow_->Visible()) {
        target.setPen(ToQColor(shadowColor));
        DrawTextW(target, text, shadowRect, flags);
    }
    if (highlight_->Visible()) {
        target.setPen(ToQColor(highlightColor));
        DrawTextW(target, text, highlightRect, flags);
    }
    // A single character has nothing to grade and is drawn in the plain text colour.
    if (textGradation_ != tgNone && CharacterCount(text) > 1) {
        DrawGradedCaption(target, r, flags, textGradation_, FontColor(), textMidColor_,
                          textGradationColor_, text);
    } else {
        target.setPen(ToQColor(textColor));
        DrawTextW(target, text, r, flags);
    }

    if (offScreen) {
        // The painter has to finish with the bitmap before the bitmap is drawn onto the canvas.
        bitmapCanvas.end();
        canvas.drawImage(QPoint(0, 0), bitmap);
    }
}

void SetTitleBarStyle(TShadowLabel& label)
{
    label.SetAutoSize(false);
    label.SetTransparent(false);
    label.SetAlignment(taCenter);
    label.SetLayout(tlCenter);
    label.SetGradation(true);
    label.SetGradateVert(true);
    label.SetColor(clBlue);
    label.SetGradationColor(clNavy);
    label.Highlight()->SetVisible(false);
    label.Shadow()->SetVisible(false);
    label.SetTextGradation(tgNone);
    label.SetEllipsis(elNone);
    label.setFont(platform::PixelFont(platform::kFontGothic, 27));
    label.SetFontColor(clWhite);
}

} // namespace controls
