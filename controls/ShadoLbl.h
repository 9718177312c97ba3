#pragma once
// The shadow label: a label that paints a plain or gradient background and its caption with an
// optional shadow copy, highlight copy, ellipsis and per-character colour gradation, composed
// off-screen by default so that a repaint never shows a half-drawn label.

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
