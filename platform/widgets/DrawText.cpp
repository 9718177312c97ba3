/*
 * Breaks text into lines under a set of DT_ flags, then measures it, paints it or gives the region
 * it would paint. These three uses build a Layout with the same metrics and flags and take their
 * lines from it, so they agree on breaks, tabs and ellipses. Within Layout the order is fixed: "&"
 * prefixes go first, then hard breaks, then wrapping, then ellipses, and each step carries the
 * underline positions over to the text it produces.
 */
#include "platform/widgets/DrawText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

const QString kEllipsis = QStringLiteral("...");

// One laid-out line: its text and the positions of the characters to underline.
struct Line {
    QString text;
    // Indexes in code units into this line's own text, in ascending order; hardLines relies on
    // that order.
    std::vector<int> marks;
};

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Code units of the character starting at pos (a surrogate pair is one character).
int charLength(const QString& s, int pos)
{
    return pos + 1 < s.size() && s[pos].isHighSurrogate() && s[pos + 1].isLowSurrogate() ? 2 : 1;
}

class Layout {
public:
    // The tab width is a divisor below, hence at least 1.
    Layout(const QFontMetrics& metrics, unsigned flags)
        : fm_(metrics), flags_(flags), tabWidth_(std::max(1, 8 * metrics.averageCharWidth()))
    {
    }

    // Width of a line as drawn, tabs expanded from the line's start.
    int width(const QString& s) const
    {
        int x = 0;
        // The last segment ends where the line ends. There is always at least one segment, so an
        // empty line measures 0.
        forEachSegment(s, [&](int, const QString& segment, int segmentX) {
            x = segmentX + fm_.horizontalAdvance(segment);
        });
        return x;
    }

    // Calls f(start, segment, x) for each run of text between tabs.
    template <typename F>
    void forEachSegment(const QString& s, F f) const
    {
        int x = 0;
        int start = 0;
        for (;;) {
            const int tab = s.indexOf(u'\t', start);
            const QString segment = s.mid(start, tab < 0 ? -1 : tab - start);
            f(start, segment, x);
            if (tab < 0)
                return;
            x += fm_.horizontalAdvance(segment);
            // A tab moves on to the next stop, even from a position exactly on one: with stops
            // every 56 pixels, 10 goes to 56 and 56 to 112. Without the flag it takes no room.
            if (flags_ & DT_EXPANDTABS)
                x = (x / tabWidth_ + 1) * tabWidth_;
            start = tab + 1;
        }
    }

    std::vector<Line> lines(const QString& text, int available) const
    {
        std::vector<Line> result;
        for (Line& hard : hardLines(withoutPrefixes(text))) {
            if ((flags_ & DT_WORDBREAK) && !(flags_ & DT_SINGLELINE))
                wrap(hard, available, result);
            else
                result.push_back(std::move(hard));
        }
        // Comes after wrapping, so that it also shortens a single word that wrap left wider than
        // the rectangle.
        if (flags_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
            for (Line& line : result) {
                if (width(line.text) > available)
                    ellipsify(line, available);
            }
        }
        return result;
    }

private:
    // "&&" shows one "&", "&x" shows x underlined, a lone "&" at the end shows nothing.
    Line withoutPrefixes(const QString& text) const
    {
        if (flags_ & DT_NOPREFIX)
            return {text, {}};
        Line out;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != u'&') {
                out.text += text[i];
                continue;
            }
            if (++i == text.size())
                break;
            // The mark is the index the next character is about to get: "Save &as" becomes "Save
            // as" with mark 5. A line break after "&" stays a break and gets no mark.
            if (text[i] != u'&' && !isBreak(text[i]))
                out.marks.push_back(int(out.text.size()));
            out.text += text[i];
        }
        return out;
    }

    // Splits at CR, LF or CR LF; a break at the very end opens no further line. Single-line
    // drawing ignores the breaks.
    std::vector<Line> hardLines(const Line& all) const
    {
        std::vector<Line> result;
        Line current;
        const QString& s = all.text;
        auto mark = all.marks.begin();
        for (int i = 0; i < s.size(); ++i) {
            // Marks are walked once alongside the text and counted anew from the start of their
            // line: in "ab\ncd" mark 4, the "d", becomes mark 1 of the second line.
            for (; mark != all.marks.end() && *mark <= i; ++mark) {
                if (*mark == i)
                    current.marks.push_back(int(current.text.size()));
            }
            if (!isBreak(s[i])) {
                current.text += s[i];
                continue;
            }
            // The break is dropped without a blank in its place, so "a\nb" is drawn as "ab".
            if (flags_ & DT_SINGLELINE)
                continue;
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
            result.push_back(std::move(current));
            current = Line();
        }
        // Single-line drawing yields exactly one line, even for an empty text, which so keeps the
        // height of a line; otherwise an empty text has no lines.
        if (!current.text.isEmpty() || (flags_ & DT_SINGLELINE))
            result.push_back(std::move(current));
        return result;
    }

    static Line slice(const Line& line, int from, int length)
    {
        Line out{line.text.mid(from, length), {}};
        for (int m : line.marks) {
            // Marks outside the slice are dropped, such as those on blanks trimmed at a break.
            if (m >= from && m < from + length)
                out.marks.push_back(m - from);
        }
        return out;
    }

    // Gives a length counted from `from`, not a position; a stretch of blanks only gives 0.
    static int trimmedLength(const QString& s, int from, int to)
    {
        while (to > from && s[to - 1] == u' ')
            --to;
        return to - from;
    }

    // Greedy breaking at the line-break opportunities; a word wider than the rectangle stays
    // whole on a line of its own. Spaces at a break are dropped.
    void wrap(const Line& line, int available, std::vector<Line>& out) const
    {
        const QString& s = line.text;
        if (s.isEmpty()) {
            out.push_back(line);
            return;
        }
        std::vector<int> breaks;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, s);
        for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
            breaks.push_back(int(p));
        // The end of the text must be among the breaks: it gives every start below an end beyond
        // it, without which the outer loop could not finish.
        if (breaks.empty() || breaks.back() != s.size())
            breaks.push_back(int(s.size()));

        int start = 0;
        do {
            int end = -1;
            for (int b : breaks) {
                if (b <= start)
                    continue;
                // Trailing blanks do not count towards the width. The first break after start is
                // taken unmeasured, so each round moves on even when the word is too wide. With
                // room for seven equal characters, "aaa bbb ccc" has breaks 4, 8 and 11: up to 8
                // measures as "aaa bbb" and fits, up to 11 does not, so the line ends at 8 and
                // "ccc" follows.
                if (end >= 0 && width(s.mid(start, trimmedLength(s, start, b))) > available)
                    break;
                end = b;
            }
            out.push_back(slice(line, start, trimmedLength(s, start, end)));
            start = end;
        } while (start < s.size());
    }

    // The widest prefix of s (whole characters) for which fits(prefix) holds.
    template <typename Fits>
    static int longestFitting(const QString& s, Fits fits)
    {
        int best = 0;
        for (int k = 0; k < s.size();) {
            // Stepping by whole characters never parts a surrogate pair. The search stops at the
            // first prefix that does not fit.
            k += charLength(s, k);
            if (!fits(k))
                break;
            best = k;
        }
        return best;
    }

    void ellipsify(Line& line, int available) const
    {
        const QString s = line.text;
        int keepHead;
        int tailFrom;
        // The path flag wins when both are set. Without a backslash the tail is empty, and the cut
        // falls at the end as in the other branch.
        if (flags_ & DT_PATH_ELLIPSIS) {
            // Keep the part from the last backslash on and cut the characters before it.
            const int slash = int(s.lastIndexOf(u'\\'));
            tailFrom = slash < 0 ? int(s.size()) : slash;
            const QString head = s.left(tailFrom);
            const QString tail = s.mid(tailFrom);
            keepHead = longestFitting(head, [&](int k) {
                return width(head.left(k) + kEllipsis + tail) <= available;
            });
        } else {
            tailFrom = int(s.size());
            keepHead = longestFitting(s, [&](int k) {
                return width(s.left(k) + kEllipsis) <= available;
            });
        }
        // When not even the ellipsis fits, keepHead is 0 and the ellipsis, with the tail if there
        // is one, is still shown, wider than the rectangle.
        line.text = s.left(keepHead) + kEllipsis + s.mid(tailFrom);
        std::vector<int> marks;
        // Marks in the cut part vanish and those in the tail move with it. For "C:\data\a.txt"
        // with tailFrom 7 and keepHead 3 the line becomes "C:\...\a.txt", and mark 8, the "a",
        // moves to 8 - 7 + 3 + 3 = 7.
        for (int m : line.marks) {
            if (m < keepHead)
                marks.push_back(m);
            else if (m >= tailFrom)
                marks.push_back(m - tailFrom + keepHead + int(kEllipsis.size()));
        }
        line.marks = std::move(marks);
    }

    // Held by reference: the metrics passed in must outlive the Layout.
    const QFontMetrics& fm_;
    unsigned flags_;
    int tabWidth_;
};

int lineStart(const QRect& rect, int lineWidth, unsigned flags)
{
    // Not QRect::right(), which is one pixel less. A line wider than the rectangle starts left of
    // it when centred or right-aligned.
    const int right = rect.x() + rect.width();
    if (flags & DT_CENTER)
        return (rect.x() + right - lineWidth) / 2;
    if (flags & DT_RIGHT)
        return right - lineWidth;
    return rect.x();
}

// The top of the text block: DT_VCENTER and DT_BOTTOM act on a single line only.
int blockTop(const QRect& rect, int height, unsigned flags)
{
    int top = rect.y();
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            top += (rect.height() - height) / 2;
        else if (flags & DT_BOTTOM)
            top += rect.height() - height;
    }
    return top;
}

} // namespace

int CalcTextRect(const QFontMetrics& metrics, const QString& text, QRect& rect, unsigned flags)
{
    const Layout layout(metrics, flags);
    // The width passed in is the limit for wrapping and ellipses, so the lines are made before
    // rect is overwritten with the measured size.
    const std::vector<Line> lines = layout.lines(text, rect.width());
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, layout.width(line.text));
    const int height = int(lines.size()) * metrics.height();
    rect.setWidth(widest);
    rect.setHeight(height);
    return height;
}

int DrawTextW(QPainter& painter, const QString& text, QRect& rect, unsigned flags)
{
    const QFontMetrics fm = painter.fontMetrics();
    // Measuring only: the painter lends its metrics and nothing is drawn.
    if (flags & DT_CALCRECT)
        return CalcTextRect(fm, text, rect, flags);

    const Layout layout(fm, flags);
    const std::vector<Line> lines = layout.lines(text, rect.width());
    const int lineHeight = fm.height();
    const int height = int(lines.size()) * lineHeight;

    const int top = blockTop(rect, height, flags);

    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // Intersecting keeps the clip the caller has already set; restore() below brings it back
    // alone.
    if (!(flags & DT_NOCLIP))
        painter.setClipRect(rect, Qt::IntersectClip);
    const QColor ink = painter.pen().color();
    int y = top;
    for (const Line& line : lines) {
        const int x0 = lineStart(rect, layout.width(line.text), flags);
        const int baseline = y + fm.ascent();
        layout.forEachSegment(line.text, [&](int start, const QString& segment, int x) {
            painter.drawText(QPoint(x0 + x, baseline), segment);
            for (int m : line.marks) {
                // Each segment draws only the underlines of its own characters, as positions are
                // measured from the segment's start.
                if (m < start || m >= start + segment.size())
                    continue;
                // Measured as the text up to the character's end, so that the underline of
                // the last character ends where the line ends.
                const int pos = m - start;
                const int from = fm.horizontalAdvance(segment.left(pos));
                const int to = fm.horizontalAdvance(segment.left(pos + charLength(segment, pos)));
                const QRect underline(x0 + x + from, baseline + std::max(1, fm.underlinePos()), to - from,
                                      std::max(1, fm.lineWidth()));
                painter.fillRect(underline, ink);
            }
        });
        y += lineHeight;
    }
    painter.restore();
    // Counted from the top of rect, so it includes the shift of vertical alignment: a line of 14
    // centred in a height of 20 starts 3 lower and returns 17.
    return y - rect.y();
}

// Follows the placement steps of DrawTextW without painting; a change to positions there has to be
// made here too, or the region no longer covers the text.
QRegion TextPaintRegion(const QFontMetrics& metrics, const QString& text, const QRect& rect, unsigned flags)
{
    if (flags & DT_CALCRECT)
        return {};
    const Layout layout(metrics, flags);
    const std::vector<Line> lines = layout.lines(text, rect.width());
    const int lineHeight = metrics.height();
    // Glyph bounds come from the font's metrics; antialiasing and hinting may reach a little
    // beyond them.
    const int margin = 2 + lineHeight / 8;
    QRegion area;
    int y = blockTop(rect, int(lines.size()) * lineHeight, flags);
    for (const Line& line : lines) {
        const int x0 = lineStart(rect, layout.width(line.text), flags);
        const int baseline = y + metrics.ascent();
        // Starts as the line's full cell and grows by the glyph bounds, which may overhang it at
        // the sides.
        QRect box(x0, y, layout.width(line.text), lineHeight);
        layout.forEachSegment(line.text, [&](int, const QString& segment, int x) {
            box |= metrics.boundingRect(segment).translated(x0 + x, baseline);
        });
        area += box.adjusted(-margin, -margin, margin, margin);
        y += lineHeight;
    }
    // Mirrors the clipping in DrawTextW: with DT_NOCLIP the region may reach outside rect.
    if (!(flags & DT_NOCLIP))
        area &= rect;
    return area;
}

int TextLineHeight(const QPainter& painter)
{
    return painter.fontMetrics().height();
}

} // namespace platform
