/*
 * Measures and paints the label's text with its own QTextLayout instead of QLabel's drawing. Size
 * hints and painting share layOut and take the same margins off the width, so the height reported
 * is that of the lines painted.
 */
#include "platform/widgets/AnywhereLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

TAnywhereLabel::TAnywhereLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal TAnywhereLabel::layOut(QTextLayout& layout, int width) const
{
    QString shown = text();
    // QTextLayout does not break at a newline character, only at the line separator.
    shown.replace(u'\n', QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins wider than the label would make the width zero or negative.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int TAnywhereLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout;
    // Line heights are fractions; rounding up keeps the last line from losing a pixel.
    return int(std::ceil(layOut(layout, width - m.left() - m.right()))) + m.top() + m.bottom();
}

QSize TAnywhereLabel::sizeHint() const
{
    // As wide as its longest line, up to what a reader takes in at once.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& line : text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins m = contentsMargins();
    // The cap counts text only, so the margins are added after it; heightForWidth takes them off
    // again and wraps at the capped width.
    const int width = std::min(widest, 80 * metrics.averageCharWidth()) + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize TAnywhereLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    // Room for ten average characters and one line, whatever the text, so a long word cannot hold
    // the label wide.
    return QSize(10 * metrics.averageCharWidth() + m.left() + m.right(), metrics.height() + m.top() + m.bottom());
}

void TAnywhereLabel::paintEvent(QPaintEvent*)
{
    QTextLayout layout;
    layOut(layout, contentsRect().width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, contentsRect().topLeft());
}

} // namespace platform
