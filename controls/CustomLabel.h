#pragma once
// The program's base label: caption, colours, transparency, alignment, layout, word wrap,
// accelerator prefix, enabled look and automatic size. The outlined label and the shadow label
// derive from it and replace Paint (and, for the outlined label, the automatic-size step).
// Derived from QLabel so that the caption is the accessible name and text.

#include "platform/Color.h"
#include "platform/TextLayout.h"

#include <QLabel>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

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
};

} // namespace controls
