/*
 * Shows the program's message boxes and exception reports. TaskMessageDlg and ShowException both
 * pack their request into a MessageRecord and hand it to showBox, which either asks the installed
 * answerer or runs a modal box and turns the clicked button into an mr code. The answerer is
 * shared by the whole process.
 */
#include "platform/MessageDlg.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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

int showBox(const MessageRecord& m)
{
    // An installed answerer replaces the box entirely, and its result is returned unchecked;
    // setting an empty one brings the real boxes back.
    if (answerer())
        return answerer()(m);

    QMessageBox box(dialogParent());
    box.setIcon(iconOf(m.kind));
    box.setWindowTitle(m.caption);
    box.setTextFormat(Qt::PlainText);
    if (m.heading.isEmpty()) {
        box.setText(m.text);
    } else {
        box.setText(m.heading);
        box.setInformativeText(m.text);
        // This is Qt's internal name for the main text label; if it is not found, the heading
        // merely stays in normal weight.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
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
    // OK also steps in when neither Yes nor No was asked for, so the box has at least one button
    // to close it.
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
    // Reached for a click on No and when no button was recorded: the answer is then No if that
    // button exists, otherwise OK.
    return no ? int(mrNo) : int(mrOk);
}

} // namespace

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
    // Cuts at the first dot, so "BINGO.v2.exe" gives "BINGO" and then "Bingo" below.
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorReportText(const QString& message)
{
    // Compares code units: letters, digits and kana lie above '.', so "Failed" becomes "Failed.",
    // while "Done!" stays, as '!' lies below.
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
