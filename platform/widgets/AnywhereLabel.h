#pragma once
// A label of plain text that breaks its lines between words and, where a word is longer than a
// line (a pasted number, a long path), inside the word. QLabel only breaks between words, so such
// a word made it as wide as the word.

#include <QLabel>

class QTextLayout;

namespace platform {

class TAnywhereLabel : public QLabel {
public:
    TAnywhereLabel(const QString& text, QWidget* parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of the width given; returns the height of the lines.
    qreal layOut(QTextLayout& layout, int width) const;
};

} // namespace platform
