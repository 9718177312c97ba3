#pragma once
// A label that can draw a one-pixel frame in a colour of its own around its whole client area,
// with the caption inside. With Outline off it is the base label.
//
// The frame is four one-pixel fills on the outermost ring (the GDI rectangle rule, exact at any
// size, no antialiasing). The caption is drawn in FontColor (also when disabled) with prefixes
// always on, into the client rectangle inset by one pixel left and right and moved by
// LayoutOffset of one line's height, clipped to that rectangle (a centred line taller than the
// control loses its bottom rows too). Outline repaints on every write, OutlineColor (default
// clGray) on change. AutoSize with the outline on adds two pixels to the width, same left edge;
// switching the outline does not refit. With the outline on, CaptionArea is
// platform::TextPaintRegion (each line's box and ink widened by 2 px + 1/8 of the line height),
// so a roll tick repaints little.

#include "controls/CustomLabel.h"

namespace controls {

class TWakuLabel : public TCustomLabel {
    Q_OBJECT
public:
    explicit TWakuLabel(QWidget* parent = nullptr);

    bool Outline() const;
    void SetOutline(bool outline);          // repaints even when unchanged
    platform::TColor OutlineColor() const;
    void SetOutlineColor(platform::TColor color);

protected:
    void Paint(QPainter& canvas) override;
    // With the outline on, only where the caption is drawn.
    QRegion CaptionArea() const override;
    // The base fit, then two pixels wider for the frame when Outline is on.
    void AdjustBounds() override;

private:
    // The rectangle the caption is drawn into with the outline on.
    QRect textRect(int lineHeight) const;

    bool FOutline = false;
    platform::TColor FOutlineColor = platform::clGray;
};

} // namespace controls
