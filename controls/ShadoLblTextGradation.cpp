/*
 * Draws a caption character by character, each in its own colour, blending between two colours or
 * by way of a middle one. DrawGradationText moves the left edge of the caller's rectangle past
 * what it drew, and DrawGradedCaption depends on this: it passes the same rectangle for both
 * halves, so the second starts where the first ended.
 */
#include "controls/ShadoLblTextGradation.h"

#include "controls/ShadoLblGradient.h"
#include "platform/widgets/DrawText.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

using namespace platform;

namespace {

// The length in code units of the character that starts at index.
int characterLength(const QString& text, int index)
{
    // A high surrogate takes a partner only if one follows; a lone half counts as one character,
    // so loops over the text still advance.
    return index + 1 < text.size() && text[index].isHighSurrogate()
                   && text[index + 1].isLowSurrogate()
               ? 2
               : 1;
}

} // namespace

int CharacterCount(const QString& text)
{
    int count = 0;
    for (int i = 0; i < text.size(); i += characterLength(text, i))
        ++count;
    return count;
}

void DrawGradationText(QPainter& canvas, QRect& rect, unsigned flags, TColor startColor,
                       TColor endColor, const QString& text)
{
    const TRGBBytes start = SplitRGB(startColor);
    const TRGBBytes end = SplitRGB(endColor);
    const int count = CharacterCount(text);
    const QFontMetrics metrics = canvas.fontMetrics();

    if (count == 1) {
        canvas.setPen(ToQColor(startColor));
        const int width = metrics.horizontalAdvance(text);
        rect.setRight(rect.left() + width - 1);
        DrawTextW(canvas, text, rect, flags);
        rect.setLeft(rect.left() + width);
        return;
    }

    // Outline fonts, the only kind drawn here, have no overhang to take off the widths.
    int k = 0;
    for (int i = 0; i < text.size(); ++k) {
        const int length = characterLength(text, i);
        const QString character = text.mid(i, length);
        i += length;
        canvas.setPen(QColor(GradientStep(start.R, end.R - start.R, k, count),
                             GradientStep(start.G, end.G - start.G, k, count),
                             GradientStep(start.B, end.B - start.B, k, count)));
        const int width = metrics.horizontalAdvance(character);
        QRect cell = rect;
        // QRect's right edge is inclusive: left 10 and width 8 give right 17, and the next cell
        // starts at 18.
        cell.setRight(rect.left() + width - 1);
        DrawTextW(canvas, character, cell, flags);
        rect.setLeft(rect.left() + width);
    }
    // Leaves a rectangle of width 0 at the end of the text. A further call can still use it, as
    // each cell's right edge is computed from the left one.
    rect.setRight(rect.left() - 1);
}

void DrawGradedCaption(QPainter& canvas, const QRect& rect, unsigned flags,
                       TTextGradation gradation, TColor fromColor, TColor midColor,
                       TColor toColor, const QString& text)
{
    QRect r = rect;
    if (gradation == tg2Colors || CharacterCount(text) <= 2) {
        DrawGradationText(canvas, r, flags, fromColor, toColor, text);
        return;
    }
    // Half of the code units, never cutting a surrogate pair.
    int split = int(text.size() / 2);
    // More than two characters means at least three code units, so split - 1 is a valid index.
    // With five units and a pair at indexes 1 and 2, split moves from 2 to 3.
    if (text[split - 1].isHighSurrogate())
        ++split;
    const QString first = text.left(split);
    const QString rest = text.mid(split);
    DrawGradationText(canvas, r, flags, fromColor, midColor, first);
    // A lone character takes the start colour, so toColor is passed as both ends to finish on it.
    // Two letters followed by a surrogate pair lead here.
    if (CharacterCount(rest) == 1)
        DrawGradationText(canvas, r, flags, toColor, toColor, rest);
    else
        DrawGradationText(canvas, r, flags, midColor, toColor, rest);
}

} // namespace controls
