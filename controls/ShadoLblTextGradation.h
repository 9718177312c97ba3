#pragma once
// Per-character colour gradation of a caption: each character drawn by itself, side by side,
// in a colour of its own on a line between two (or, in two runs, three) colours.

#include "platform/widgets/Color.h"

#include <QRect>
#include <QString>

class QPainter;

namespace controls {

enum TTextGradation { tgNone, tg2Colors, tg3Colors };

// The number of characters of text, a surrogate pair counting as one.
int CharacterCount(const QString& text);

// Draws text one character at a time from rect's left edge with the painter's font and the
// DrawTextW flags, the colour running from startColor on the first character to endColor on the
// last. Overwrites rect's right edge; on return its left edge lies just right of the text.
void DrawGradationText(QPainter& canvas, QRect& rect, unsigned flags,
                       platform::TColor startColor, platform::TColor endColor,
                       const QString& text);

// The graded caption of a shadow label with gradation kind tg2Colors or tg3Colors, from
// rect's left edge: two colours fromColor to toColor, or three with midColor at the middle
// (a caption of two characters always takes two colours).
void DrawGradedCaption(QPainter& canvas, const QRect& rect, unsigned flags,
                       TTextGradation gradation, platform::TColor fromColor,
                       platform::TColor midColor, platform::TColor toColor,
                       const QString& text);

} // namespace controls
