#pragma once
// The program's base label: caption, colours, transparency, alignment, layout, word wrap,
// accelerator prefix, enabled look and automatic size. The outlined label and the shadow label
// derive from it and replace Paint (and, for the outlined label, the automatic-size step).
// Derived from QLabel so that the caption is the accessible name and text.
//
// The caption is the QLabel text in Qt::PlainText; our paintEvent replaces QLabel's drawing and
// calls Paint. Defaults: 65 x 17, AutoSize and ShowAccelChar on, clBtnFace on clWindowText.
// Property writes store and repaint only on change, through Invalidate (tests override it to
// count repaints). WA_OpaquePaintEvent follows Transparent, so Qt paints what lies beneath a
// transparent label. Disabled: the caption in clBtnHighlight one pixel right and down, then in
// clBtnShadow. AdjustBounds measures in the current width (so word wrap keeps within it); an
// empty caption, or "&" with ShowAccelChar, is measured with a space appended so it is one line
// high; a right-justified label keeps its right edge. It runs on caption, font, word wrap,
// ShowAccelChar and AutoSize changes, never on a resize. sizeHint is the current size and
// minimumSizeHint empty: the bounds are the label's, not QLabel's text layout's.
// SetCaption sets the text with updates held off and repaints CaptionArea before and after
// (the whole label here; a derived label may answer less), as QLabel::setText would repaint
// the whole big display 20 times a second.

#include "platform/widgets/Color.h"
#include "platform/widgets/TextLayout.h"

#include <QLabel>
#include <QRegion>

#include <optional>

namespace controls {

class TCustomLabel : public QLabel {
    Q_OBJECT
public:
    // 65 x 17 pixels, AutoSize on, ShowAccelChar on, colour clBtnFace, font colour clWindowText.
    explicit TCustomLabel(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& caption);

    platform::TColor Color() const;            // the background
    void SetColor(platform::TColor color);
    platform::TColor FontColor() const;        // the text colour (the font's colour)
    void SetFontColor(platform::TColor color);

    bool Transparent() const;
    void SetTransparent(bool transparent);
    platform::TAlignment Alignment() const;
    void SetAlignment(platform::TAlignment alignment);
    platform::TTextLayout Layout() const;
    void SetLayout(platform::TTextLayout layout);
    bool WordWrap() const;
    void SetWordWrap(bool wordWrap);
    bool ShowAccelChar() const;
    void SetShowAccelChar(bool show);
    bool AutoSize() const;
    void SetAutoSize(bool autoSize);

    void SetBounds(int left, int top, int width, int height);

    // The bounds are the label's own (set by SetBounds or the automatic size), so layouts take
    // them as they are and the QLabel text never imposes a minimum.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Requests a repaint; every property write that repaints goes through here.
    virtual void Invalidate();

    // The alignment flag, DT_EXPANDTABS, and DT_WORDBREAK when WordWrap is on.
    unsigned TextFlags() const;
    // How far Layout moves a text block of textHeight pixels down in a label of height pixels
    // (the centring division truncates toward zero, so an excess moves it up).
    static int LayoutOffset(platform::TTextLayout layout, int height, int textHeight);
    // The caption as laid out for measuring: a space is appended to an empty caption and, with
    // ShowAccelChar on, to a caption of exactly "&", so that it measures one line high.
    QString MeasuredCaption() const;
    // Measures MeasuredCaption in the label's font as DT_CALCRECT does (DT_NOPREFIX added when
    // ShowAccelChar is off); returns the height of the text block.
    int MeasureCaption(QRect& rect, unsigned flags) const;
    // Draws the caption into rect in the label's font, in FontColor, or greyed (a highlight copy
    // one pixel right and down under the text in the button-shadow colour) when disabled.
    void DrawCaption(QPainter& canvas, QRect rect, unsigned flags) const;

    // Where the caption's pixels lie as Paint draws it now. A caption change that keeps the
    // bounds repaints only the old and the new caption's areas. The base answers the whole label.
    virtual QRegion CaptionArea() const;

    // Draws the whole label; the base draws background, caption, prefix and disabled look.
    virtual void Paint(QPainter& canvas);
    // Fits the bounds to the caption when AutoSize is on.
    virtual void AdjustBounds();

private:
    platform::TColor color_;
    platform::TColor fontColor_;
    bool transparent_ = false;
    platform::TAlignment alignment_ = platform::taLeftJustify;
    platform::TTextLayout layout_ = platform::tlTop;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool autoSize_ = true;
    // While set, Invalidate repaints only this area (a caption change).
    std::optional<QRegion> invalidArea_;
};

} // namespace controls
