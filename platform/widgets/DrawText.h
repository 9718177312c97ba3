#pragma once
// Text drawing into a rectangle by the classic DrawText flags, with the painter's font and pen:
// alignment, tab expansion, word breaks, accelerator prefixes, ellipses, measuring.

#include <QRect>
#include <QRegion>
#include <QString>

class QFontMetrics;
class QPainter;

namespace platform {

enum TDrawTextFlag : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
};

// Draws text into rect with the painter's font and pen colour and a transparent background,
// clipped to rect unless DT_NOCLIP. With DT_CALCRECT nothing is drawn: rect's right and bottom
// are set to fit the laid-out text. Returns the height of the text block in pixels.
int DrawTextW(QPainter& painter, const QString& text, QRect& rect, unsigned flags);

// Measures as DrawTextW does with DT_CALCRECT, without a painter: rect keeps its left and top,
// gets the width of the widest line and the height of all lines; returns that height.
int CalcTextRect(const QFontMetrics& metrics, const QString& text, QRect& rect, unsigned flags);

// The pixels DrawTextW may touch for text in rect with flags: each line's advance box and ink
// bounds, widened for antialiasing and overhang, within rect unless DT_NOCLIP. Lets a caller
// repaint only where a text was and will be. Empty with DT_CALCRECT.
QRegion TextPaintRegion(const QFontMetrics& metrics, const QString& text, const QRect& rect, unsigned flags);

// The height of one line of text in the painter's font (the font's ascent plus descent).
int TextLineHeight(const QPainter& painter);

} // namespace platform
