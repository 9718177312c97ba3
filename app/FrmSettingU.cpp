#include "app/FrmSettingU.h"

#include "app/CommonU.h"
#include "app/FormHelpers.h"
#include "app/RosterOnDisk.h"
#include "controls/ShadoLbl.h"
#include "platform/core/Exception.h"
#include "platform/core/Handler.h"
#include "platform/widgets/Color.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MessageDlg.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kHeading = QStringLiteral("BINGO!");

bool isBlankChar(QChar c)
{
    return c.unicode() <= 0x20;
}

// True when nothing but characters up to U+0020 is left after trimming both ends.
bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isBlankChar);
}

// Characters that the text box would take as the end of a line (the paragraph separator and
// the two marks Qt keeps for frames): a name that holds one is shown with this stand-in in its
// place, and the character itself is kept in the stand-in's format, so the line stays one line
// and the save writes the character back.
constexpr char16_t kStandIn = u'\uFFFD';
constexpr int kHeldCharacter = QTextFormat::UserProperty + 1;

bool breaksTheLine(QChar c)
{
    return c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// The block's text with each stand-in that holds a character given that character again.
QString heldText(const QTextBlock& block)
{
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QString part = fragment.text();
        const QVariant held = fragment.charFormat().property(kHeldCharacter);
        if (held.isValid())
            part.replace(QChar(kStandIn), QChar(char16_t(held.toUInt())));
        text += part;
    }
    return text;
}

} // namespace

TFrmSetting::TFrmSetting(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSetting"));
    setWindowTitle(QStringLiteral("イベント設定"));
    setFont(platform::PixelFont(platform::kFontTahoma, 11));
    setBackground(this, platform::clBtnFace);
    resize(471, 381);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    ShadowLabel4 = MakeTitleBar(Panel1, QStringLiteral("チャンスイベント設定"));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* memoLayout = new QVBoxLayout(Panel2);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memBINGO = new QPlainTextEdit(Panel2);
    memBINGO->setObjectName(QStringLiteral("memBINGO"));
    memBINGO->setFont(platform::PixelFont(platform::kFontTahoma, 15));
    memBINGO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memBINGO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memBINGO->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus on to "登　録"; Enter still starts a new line.
    memBINGO->setTabChangesFocus(true);
    setMemoText(QStringLiteral("\r\n"));
    memoLayout->addWidget(memBINGO);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(48);
    Label2 = new QLabel(Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setText(QStringLiteral("ここで登録した人がさじ加減の確率で好きな数を指定できます"));
    Label2->move(9, 16);
    Label2->adjustSize();
    Button1 = makeButton(Panel3, "Button1", QStringLiteral("登　録"), 15, QRect(364, 12, 91, 27));
    // The text box has no caption of its own; screen readers get a name and the hint below it.
    memBINGO->setAccessibleName(QStringLiteral("メンバー一覧"));
    memBINGO->setAccessibleDescription(Label2->text());
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, platform::Handler(this, &TFrmSetting::Button1Click));

    column->addWidget(Panel1);
    column->addWidget(Panel2, 1);
    column->addWidget(Panel3);

    setTabOrder(memBINGO, Button1);
    memBINGO->setFocus();
    // Closes by "登　録" or by the close box; Esc would throw the edits away.
    keepOpenOnEscape(this);
    // What is typed after a stand-in is typed text, not another held character.
    connect(memBINGO, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!memBINGO->textCursor().hasSelection() && memBINGO->currentCharFormat().hasProperty(kHeldCharacter)) {
            QTextCharFormat typed = memBINGO->currentCharFormat();
            typed.clearProperty(kHeldCharacter);
            memBINGO->setCurrentCharFormat(typed);
        }
    });
}

TFrmSetting::~TFrmSetting() = default;

void TFrmSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShow_.take()) {
        centerOnOwner(this);
        memBINGO->setFocus();
        platform::RunHandler([this] { FormShow(); });
    }
}

void TFrmSetting::FormShow()
{
    unread_ = false;
    read_.reset();
    try {
        QByteArray bytes;
        setMemoText(EditorLoad(encoding_, &bytes));
        read_ = std::move(bytes);
    } catch (const platform::Exception&) {
        // A roster that is missing has nothing to lose; one that is there but could not be read
        // would be lost to whatever is typed here.
        unread_ = RosterIsThere();
        throw;
    }
}

void TFrmSetting::setMemoText(const QString& text)
{
    fill_.stop();
    rest_ = text;
    rest_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    restStart_ = 0;
    QTextDocument* document = memBINGO->document();
    document->setUndoRedoEnabled(false);
    document->clear();
    appendPart();
    // The insertion carried the text box's cursor along; a roster opens at its first name.
    memBINGO->moveCursor(QTextCursor::Start);
    if (restStart_ < rest_.size()) {
        // The rest follows between events, the text box read-only until it is all there.
        memBINGO->setReadOnly(true);
        fill_.start(0, this);
    } else {
        finishFill();
    }
}

void TFrmSetting::appendPart()
{
    // Whole lines, so that a part ends at a break; the first part shows at once.
    qsizetype end = restStart_;
    for (int lines = 0; lines < kLinesAPart && end < rest_.size(); ++lines) {
        const qsizetype nl = rest_.indexOf(u'\n', end);
        end = nl < 0 ? rest_.size() : nl + 1;
    }
    QString part = rest_.mid(restStart_, end - restStart_);
    QList<qsizetype> held;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (breaksTheLine(part[i])) {
            held.append(i);
            part[i] = QChar(kStandIn);
        }
    }
    // One position of the text is one position of the document: each "\n" becomes one break.
    QTextDocument* document = memBINGO->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const int base = cursor.position();
    cursor.insertText(part, QTextCharFormat());
    for (qsizetype i : held) {
        cursor.setPosition(base + int(i));
        cursor.setPosition(base + int(i) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(kHeldCharacter, uint(rest_[restStart_ + i].unicode()));
        cursor.mergeCharFormat(format);
    }
    restStart_ = end;
}

void TFrmSetting::finishFill()
{
    while (restStart_ < rest_.size())
        appendPart();
    fill_.stop();
    rest_.clear();
    restStart_ = 0;
    memBINGO->setReadOnly(false);
    QTextDocument* document = memBINGO->document();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
}

void TFrmSetting::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != fill_.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    appendPart();
    if (restStart_ >= rest_.size())
        finishFill();
}

QString TFrmSetting::MemoText() const
{
    // Block by block: QPlainTextEdit::toPlainText() would turn U+00A0 into a blank and U+2028
    // into a line break.
    QStringList lines;
    for (QTextBlock block = memBINGO->document()->begin(); block.isValid(); block = block.next())
        lines.append(heldText(block));
    return lines.join(QStringLiteral("\r\n"));
}

void TFrmSetting::Button1Click()
{
    // What is still being read in is part of what is saved.
    if (fill_.isActive())
        finishFill();
    const QString text = MemoText();
    if (isBlank(text)) {
        platform::TaskMessageDlg(platform::TMsgDlgType::mtWarning, kHeading, QStringLiteral("最低一行は入力が必要です。"),
                                 platform::mbOK);
        return;
    }
    if (unread_) {
        platform::TaskMessageDlg(platform::TMsgDlgType::mtWarning, kHeading,
                                 QStringLiteral("ファイル %1 は読み込めなかったため、登録できません。")
                                     .arg(QDir::toNativeSeparators(RosterFilePath())),
                                 platform::mbOK);
        return;
    }
    // Saved by another copy of the program meanwhile, the file would lose that copy's names
    // without a word.
    if (RosterOnDisk() != read_
        && platform::TaskMessageDlg(platform::TMsgDlgType::mtWarning, kHeading,
                                    QStringLiteral("チャンスイベント設定のファイルが他で変更されています。上書きしますか？"),
                                    platform::mbYes | platform::mbNo)
               == platform::mrNo)
        return;
    EditorSave(text, encoding_);
    accept();
}

} // namespace app
