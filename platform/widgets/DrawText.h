#pragma once
// Text drawing into a rectangle by the classic DrawText flags, with the painter's font and pen:
// alignment, tab expansion, word breaks, accelerator prefixes, ellipses, measuring.
//
// The background stays transparent; a rectangle is a Windows RECT (x + width is the exclusive
// right edge); a line's height is ascent + descent. Where the classic routine is loosely
// documented:
// - Lines break at CR, LF and CR LF; a break at the very end opens no further line; an empty
//   text has no line (height 0) unless DT_SINGLELINE, which always gives one and ignores breaks.
// - DT_WORDBREAK breaks greedily at Unicode line-break opportunities, so Latin text breaks after
//   spaces and Japanese between characters; spaces at a break are dropped; a word wider than the
//   rectangle stays whole and is clipped.
// - Placement uses integer advances: centre (left + right - width) / 2, right `right - width`;
//   DT_VCENTER and DT_BOTTOM act with DT_SINGLELINE only. The return value is the offset from
//   the rectangle's top to the bottom of the drawn text.
// - DT_EXPANDTABS stops every 8 average character widths from the line's start; without it a tab
//   takes no room.
// - Prefixes: "&&" is "&", "&x" underlines x, a lone "&" at the end vanishes, one before a break
//   is dropped. The underline is one line width thick, at least a pixel below the baseline, and
//   spans the character's advance.
// - Ellipses apply per line too wide, after prefixes: DT_END_ELLIPSIS keeps the longest head
//   that fits with "..."; DT_PATH_ELLIPSIS keeps everything from the last backslash and the
//   longest head before it. A surrogate pair is never split.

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
