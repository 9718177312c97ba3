#pragma once
// The shadow label: a label that paints a plain or gradient background and its caption with an
// optional shadow copy, highlight copy, ellipsis and per-character colour gradation, composed
// off-screen by default so that a repaint never shows a half-drawn label.
//
// GradientStep (ShadoLblGradient.h) is the one channel computation for the backgrounds and the
// text colours: t = i / (n - 1) in long double rounded to double, then start + difference * t in
// long double, truncated; on x86-64 that is the 80-bit type (0, 84, 169, 255 over four lines;
// double would give 85 and 170); one line takes the start colour. A bitmap is a QImage,
// Format_RGB888 (RGB32/ARGB32 taken, others converted); the arithmetic runs once per line and
// is widened by a nearest-pixel stretch (vertical) or memcpy of the first row (horizontal);
// SRCCOPY is CompositionMode_Source, in which GradateRect leaves the painter. TShadow is a
// QObject so that Assign can name a wrong source's class (AssignError); the label owns both
// and turns their OnChange into Invalidate. The off-screen image is in device pixels (sharp on
// high DPI). Qt's outline fonts have no overhang: the gradation uses plain advances, each
// character drawn by DrawTextW into its own cell. SetTitleBarStyle is the main window's and
// the roster editor's shared look; the caption is the caller's.

#include "controls/CustomLabel.h"
#include "controls/ShadoLblGradient.h"
#include "controls/ShadoLblTextGradation.h"
#include "platform/widgets/Color.h"

#include <QObject>
#include <functional>
#include <memory>

namespace controls {

enum TEllipsis { elNone, elEnd, elPath };

// The settings of one copy of the caption drawn under it (the shadow or the highlight).
class TShadow : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Visible, clSilver, offsets 1 and 1.
    TShadow();

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor color);
    int OffsetLeft() const { return offsetLeft_; }
    void SetOffsetLeft(int offset);
    int OffsetTop() const { return offsetTop_; }
    void SetOffsetTop(int offset);

    // Called with this object after each change of a setting, and after every Assign.
    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent onChange) { onChange_ = std::move(onChange); }

    // Copies the four settings of another TShadow (not OnChange), then notifies once, changed
    // or not. Any other source throws platform::AssignError.
    void Assign(const QObject* source);

private:
    void changed();

    bool visible_ = true;
    platform::TColor color_ = platform::clSilver;
    int offsetLeft_ = 1;
    int offsetTop_ = 1;
    TNotifyEvent onChange_;
};

class TShadowLabel : public TCustomLabel {
    Q_OBJECT
public:
    explicit TShadowLabel(QWidget* parent = nullptr);
    ~TShadowLabel() override;

    TEllipsis Ellipsis() const { return ellipsis_; }
    void SetEllipsis(TEllipsis ellipsis);
    // Stored only; the next paint uses it.
    bool Flickerless() const { return flickerless_; }
    void SetFlickerless(bool flickerless);
    bool GradateVert() const { return gradateVert_; }
    void SetGradateVert(bool vertical);
    bool Gradation() const { return gradation_; }
    void SetGradation(bool gradation);
    // The colour at the top (vertical) or left edge; Color is the one at the other edge.
    platform::TColor GradationColor() const { return gradationColor_; }
    void SetGradationColor(platform::TColor color);

    // The owned settings objects; a write copies a non-null value into them.
    TShadow* Highlight() const { return highlight_.get(); }
    void SetHighlight(const TShadow* highlight);
    TShadow* Shadow() const { return shadow_.get(); }
    void SetShadow(const TShadow* shadow);

    TTextGradation TextGradation() const { return textGradation_; }
    void SetTextGradation(TTextGradation gradation);
    // Repaints only while it is in use (text gradation on).
    platform::TColor TextGradationColor() const { return textGradationColor_; }
    void SetTextGradationColor(platform::TColor color);
    // Repaints only while it is in use (three-colour gradation).
    platform::TColor TextMidColor() const { return textMidColor_; }
    void SetTextMidColor(platform::TColor color);

protected:
    void Paint(QPainter& canvas) override;

private:
    void ShadowChanged(QObject* sender);
    unsigned textFlags() const;

    TEllipsis ellipsis_ = elNone;
    bool flickerless_ = true;
    bool gradateVert_ = false;
    bool gradation_ = false;
    platform::TColor gradationColor_ = platform::clBlue;
    std::unique_ptr<TShadow> highlight_;
    std::unique_ptr<TShadow> shadow_;
    TTextGradation textGradation_ = tgNone;
    platform::TColor textGradationColor_ = platform::clMaroon;
    platform::TColor textMidColor_ = platform::clNavy;
};

// The look of the program's window title bars: opaque, caption centred both ways, a vertical
// gradient from navy at the top to blue at the bottom, white 27-pixel "ＭＳ Ｐゴシック" text, no
// shadow or highlight, no automatic size.
void SetTitleBarStyle(TShadowLabel& label);

} // namespace controls
