#include "platform/widgets/MessageDlg.h"

#include "platform/core/Exception.h"
#include "platform/widgets/AnywhereLabel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace platform {

namespace {

MessageAnswerer& answerer()
{
    static MessageAnswerer a;
    return a;
}

QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QString captionOf(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning: return QStringLiteral("警告");
    case TMsgDlgType::mtError: return QStringLiteral("エラー");
    case TMsgDlgType::mtInformation: return QStringLiteral("情報");
    }
    return {};
}

// A message box as wide as its longest line needs, up to most of the screen. QMessageBox sizes
// itself to at most 500 pixels at first and wraps Japanese between any two characters, so a
// one-line question came out as three short lines; it sizes itself again on every layout
// request and on showing, and this box fits itself after it each time.
// A line that not even the widest box holds made QMessageBox as wide as the line where it has
// nowhere to break (a pasted number, a long path): such a text is shown by a label that breaks
// inside words too. A text taller than the screen scrolls inside the box, so the buttons stay
// on the screen.
class TextBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* e) override
    {
        const bool result = QMessageBox::event(e);
        // A window manager frames and places the box after it shows; the frame must fit the
        // screen too. A box that a person drags partly off the screen comes back only the
        // first few times.
        if (e->type() == QEvent::LayoutRequest)
            fit();
        else if (e->type() == QEvent::Move && isVisible() && (frameSize() != fittedFrame_ || (!onItsScreen() && replacements_-- > 0)))
            fit();
        return result;
    }
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        fit();
    }

private:
    // The screen the box has been placed on (over its owner's middle).
    const QScreen* placedOn() const
    {
        const QScreen* shown = QGuiApplication::screenAt(frameGeometry().center());
        return shown ? shown : screen();
    }
    bool onItsScreen() const
    {
        const QScreen* shown = placedOn();
        return !shown || shown->availableGeometry().contains(frameGeometry());
    }

    // The label that holds the text: the one under the heading, or the only one.
    QLabel* textLabel() const
    {
        return LabelShowing(*this, informativeText().isEmpty() ? text() : informativeText());
    }

    void fit()
    {
        QLabel* label = textLabel();
        const QScreen* shown = placedOn();
        if (!label || !shown || !isVisible() || !layout())
            return;
        const QRect area = shown->availableGeometry();
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString& line : label->text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The label's text layout keeps a small margin of its own inside its contents.
        const int wanted = widest + 2 * metrics.averageCharWidth();
        const int room = label->contentsRect().width();
        const int most = area.width() * 9 / 10;
        if (width() + wanted - room > most && !anywhere_) {
            // QMessageBox sizes itself again on the layout request this makes, and then this
            // box after it. Its own label stays, hidden, with the text it reports.
            anywhere_ = new TAnywhereLabel(label->text(), this);
            anywhere_->setFont(label->font());
            delete layout()->replaceWidget(label, anywhere_);
            label->hide();
            anywhere_->show();
            return;
        }
        const int frameWidth = frameGeometry().width() - width();
        const int frameHeight = frameGeometry().height() - height();
        const int boxWidth = std::min(most, width() + std::max(0, wanted - room));
        // A box the text fills keeps a tenth of the screen's height free above and below, for a
        // frame not known yet (a window manager frames the box after it shows).
        const int spareX = (area.width() - most) / 2;
        const int spareY = area.height() / 10;
        const int tallest = area.height() - 2 * spareY - frameHeight;
        fittedFrame_ = frameSize();
        if (boxWidth == width() && height() <= tallest && area.contains(frameGeometry()))
            return;
        layout()->activate();
        int boxHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth)
                                                      : layout()->totalMinimumSize().height();
        if (boxHeight > tallest) {
            scrollText(label);
            boxHeight = tallest;
        }
        // Fitted about its middle, and kept on its screen with its frame.
        const int leftmost = area.left() + spareX;
        const int topmost = area.top() + spareY;
        const int left = std::clamp(x() - (boxWidth - width()) / 2, leftmost,
                                    std::max(leftmost, area.right() + 1 - spareX - boxWidth - frameWidth));
        const int top = std::clamp(y() - (boxHeight - height()) / 2, topmost,
                                   std::max(topmost, area.bottom() + 1 - spareY - boxHeight - frameHeight));
        setFixedSize(boxWidth, boxHeight);
        move(left, top);
        fittedFrame_ = QSize(boxWidth + frameWidth, boxHeight + frameHeight);
        // As QMessageBox does after sizing itself: the resize must not ask for another round.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    // Puts the label in a scrolled area of its place in the box.
    void scrollText(QLabel* label)
    {
        if (scroll_)
            return;
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidgetResizable(true);
        scroll_->setFocusPolicy(Qt::NoFocus);
        delete layout()->replaceWidget(label, scroll_);
        scroll_->setWidget(label);
        // Made after the box showed, it shows only when told to.
        scroll_->show();
        label->show();
        layout()->activate();
    }

    QSize fittedFrame_;   // the size with its frame when last fitted
    int replacements_ = 5;
    TAnywhereLabel* anywhere_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

int showBox(const MessageRecord& m)
{
    if (answerer())
        return answerer()(m);

    TextBox box(dialogParent());
    box.setIcon(iconOf(m.kind));
    box.setWindowTitle(m.caption);
    box.setTextFormat(Qt::PlainText);
    if (m.heading.isEmpty()) {
        box.setText(m.text);
    } else {
        box.setText(m.heading);
        box.setInformativeText(m.text);
        if (QLabel* label = LabelShowing(box, m.heading)) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
    }
    // Our texts are never markup.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);

    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (m.buttons & mbYes)
        yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    if (m.buttons & mbNo)
        no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    if ((m.buttons & mbOK) || (!yes && !no))
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(yes ? yes : ok ? ok : no);
    box.setEscapeButton(no ? no : ok ? ok : yes);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return mrYes;
    if (clicked && clicked == ok)
        return mrOk;
    return no ? int(mrNo) : int(mrOk);
}

} // namespace

QLabel* LabelShowing(const QMessageBox& box, const QString& text)
{
    QLabel* found = nullptr;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != text)
            continue;
        // Where a label that breaks inside words took the place of the box's own, it shows the text.
        if (dynamic_cast<TAnywhereLabel*>(label))
            return label;
        if (!found)
            found = label;
    }
    return found;
}

void SetMessageAnswerer(MessageAnswerer a)
{
    answerer() = std::move(a);
}

int TaskMessageDlg(TMsgDlgType kind, const QString& heading, const QString& text, TMsgDlgButtons buttons)
{
    return showBox(MessageRecord{kind, captionOf(kind), heading, text, buttons});
}

QString ApplicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorReportText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void ShowException(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    const QString message = own ? own->Message() : QString::fromUtf8(e.what());
    showBox(MessageRecord{TMsgDlgType::mtError, ApplicationTitle(), QString(), ErrorReportText(message), mbOK});
}

} // namespace platform
