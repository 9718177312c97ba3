#pragma once
// A label that can draw a one-pixel frame in a colour of its own around its whole client area,
// with the caption inside. With Outline off it is the base label.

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
