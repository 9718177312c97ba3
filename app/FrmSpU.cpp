/*
 * Runs the chance dialog from its first show to its close. The first show plays the sound, splits
 * the comma-separated list into the numbers that may be chosen and draws a random member for the
 * banner, so the owner must have set the list and the roster by then. The digit keys and the
 * number field work on one value, which btnOKClick checks against that list. Only a number that
 * passes is stored in FNO and closes the dialog with mrOk; a refused one is reported and cleared,
 * and the dialog stays open.
 */
#include "app/FrmSpU.h"

#include "app/FormHelpers.h"
#include "app/ProgramFolder.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/core/Exception.h"
#include "platform/core/Handler.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/widgets/Color.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MessageDlg.h"
#include "sound/MediaPlayer.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

// The tag is both the digit that a click appends and the button's index in digitButtons, so tags
// must be unique and lie between 0 and 9.
struct DigitKey {
    const char* name;
    const char* caption;
    int left;
    int top;
    int tag;
};

// Creation and tab order: 1, 2, 3, 5, 4, 6, 7, 8, 0, 9 (4 stands left of 5, 9 left of 0).
constexpr DigitKey kDigitKeys[] = {
    {"btn1", "１", 24, 272, 1},  {"btn2", "2", 124, 272, 2}, {"btn3", "3", 224, 272, 3},
    {"btn5", "5", 424, 272, 5},  {"btn4", "4", 324, 272, 4}, {"btn6", "6", 24, 356, 6},
    {"btn7", "7", 124, 356, 7},  {"btn8", "8", 224, 356, 8}, {"btn0", "0", 424, 356, 0},
    {"btn9", "9", 324, 356, 9},
};

// The installed Japanese face sets kana wider than the design's face did, so the prompt would
// run under the number field beside it; it is narrowed (same height) to end before the field.
void fitBefore(QLabel* label, const QWidget* next)
{
    constexpr int kGap = 4;
    // With the label at x 24 and the field at x 206 this leaves 206 - 4 - 24 = 178 pixels; a label
    // that already fits keeps its font.
    const int room = next->x() - kGap - label->x();
    if (label->width() > room) {
        label->setFont(platform::NarrowedToFit(label->font(), label->text(), room));
        label->adjustSize();
    }
}

} // namespace

TFrmSp::TFrmSp(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSp"));
    setWindowTitle(QStringLiteral("チャンスイベント"));
    setFont(platform::PixelFont(platform::kFontTahoma, 11));
    setFixedSize(533, 459);
    setBackground(this, platform::clCream);

    // Created before the digit keys because Qt stacks later siblings on top: the panel covers y
    // 258 to 437 and the keys, from y 272 down, must lie over it to be seen and clicked.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(14, 258, 505, 179);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: rgb(192,192,192); border: 1px solid black; }"));

    lblMsg = new controls::TWakuLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->SetAutoSize(false);
    lblMsg->SetBounds(24, 26, 483, 135);
    lblMsg->SetOutline(true);
    lblMsg->SetOutlineColor(platform::clRed);
    lblMsg->SetTransparent(false);
    lblMsg->SetColor(platform::clYellow);
    lblMsg->SetAlignment(platform::taCenter);
    lblMsg->SetLayout(platform::tlCenter);
    lblMsg->SetWordWrap(false);
    lblMsg->setFont(platform::PixelFont(platform::kFontTahoma, 56));
    lblMsg->SetCaption(QStringLiteral("ああああああああ"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("お好きな番号をどうぞ！"));
    Label1->setFont(platform::PixelFont(platform::kFontTahoma, 19));
    Label1->move(24, 204);
    Label1->adjustSize();

    btnOK = makeButton(this, "btnOK", QStringLiteral("決定"), 16, QRect(397, 188, 107, 47));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, platform::Handler(this, &TFrmSp::btnOKClick));

    nedtNo = new controls::TNumberEdit(this);
    nedtNo->setObjectName(QStringLiteral("nedtNo"));
    nedtNo->setFont(platform::PixelFont(platform::kFontTahoma, 32));
    nedtNo->setGeometry(206, 188, 72, 47);
    nedtNo->SetAlignment(platform::taCenter);
    nedtNo->SetLimitOptions(controls::loMax | controls::loMin);
    nedtNo->SetZeroVisible(false);
    Label1->setBuddy(nedtNo);   // the field's name for screen readers
    fitBefore(Label1, nedtNo);

    // Carries the end of the tab chain through the loop, giving btnOK, the field, the digits in
    // table order, then btnClear.
    QWidget* previous = nedtNo;
    setTabOrder(btnOK, nedtNo);
    for (const DigitKey& key : kDigitKeys) {
        QPushButton* b = makeButton(this, key.name, QString::fromUtf8(key.caption), 32, QRect(key.left, key.top, 83, 67));
        // In a QDialog a focused auto-default button takes over Enter. With this off, Enter on a
        // digit key still goes to btnOK.
        b->setAutoDefault(false);
        const int tag = key.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { platform::RunHandler([&] { btn1Click(tag); }); });
        digitButtons[std::size_t(tag)] = b;
        setTabOrder(previous, b);
        previous = b;
    }

    btnClear = makeButton(this, "btnClear", QStringLiteral("クリア"), 16, QRect(284, 188, 107, 47));
    connect(btnClear, &QPushButton::clicked, this, platform::Handler(this, &TFrmSp::btnClearClick));
    setTabOrder(previous, btnClear);

    MediaPlayer1 = new sound::TMediaPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));

    // No cancel button: only the close box leaves without a choice.
    keepOpenOnEscape(this);
    btnOK->setFocus();
}

TFrmSp::~TFrmSp() = default;

void TFrmSp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShow_.take()) {
        centerOnOwner(this);
        btnOK->setFocus();
        FormShow();
    }
}

void TFrmSp::FormShow()
{
    // A sound that fails is reported, and the dialog is still set up: the list is built and a
    // member is named, so the chance goes on without its chime.
    platform::RunHandler([this] { playHit(); });
    // "3,7,12" becomes "3", "7" and "12". The entries are later compared as text, so a space or a
    // leading zero in the list would make a number impossible to choose. An empty list gives one
    // empty entry, which no number matches.
    FslNO = FNOLST.split(u',');
    platform::RunHandler([this] { nameMember(); });
}

void TFrmSp::playHit()
{
    MediaPlayer1->Close();
    // Goes true again only once Open has returned, so if Open throws, FormClose does not stop a
    // player that has nothing open.
    soundOpen_ = false;
    MediaPlayer1->SetFileName(ProgramFolder() + QStringLiteral("hit.mp3"));
    MediaPlayer1->Open();
    soundOpen_ = true;
    MediaPlayer1->Previous();
    MediaPlayer1->Play();
}

void TFrmSp::nameMember()
{
    // No roster counts as an empty one. The count is then 0, so an index of 0 fails the test below
    // and the null pointer is never followed; the throw leaves member_ and the banner as they
    // were.
    const int count = FMENBER_ ? int(FMENBER_->size()) : 0;
    const int i = platform::Random(count);
    if (i >= count)
        throw platform::ListError(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(i));
    member_ = FMENBER_->at(i);
    lblMsg->SetCaption(member_ + QStringLiteral("チャンス！"));
}

void TFrmSp::btn1Click(int tag)
{
    // The range test must come before WholeValue, here as in btnOKClick, since the field can hold
    // a value beyond 64 bits.
    if (!FitsWhole(nedtNo->Value())) {
        refuse(QStringLiteral("その数は指定できません。"));
        return;
    }
    // The digit is appended as text: 12 and key 5 give "125", while an empty field, which counts
    // as 0, and key 7 give "07", read as 7.
    const QString digits = QString::number(WholeValue(nedtNo->Value())) + QString::number(tag);
    const std::int32_t value = platform::StrToInt(digits);
    nedtNo->SetValue(value);
    // Back to btnOK after each digit, so that Enter confirms the number just keyed.
    btnOK->setFocus();
}

void TFrmSp::btnClearClick()
{
    nedtNo->SetValue(0);
}

// Zeroes the field after the message, so the next digit starts a new number. It neither closes the
// dialog nor stops the caller, which must return by itself.
void TFrmSp::refuse(const QString& text)
{
    platform::TaskMessageDlg(platform::TMsgDlgType::mtWarning, QStringLiteral("BINGO!"), text, platform::mbOK);
    nedtNo->SetValue(0);
}

void TFrmSp::btnOKClick()
{
    const long double value = nedtNo->Value();
    // Zero stands for no entry and gets its own message, so it is tested before the list.
    if (value == 0) {
        refuse(QStringLiteral("数値が指定されていませんよ。"));
        return;
    }
    if (!FitsWhole(value)) {
        refuse(QStringLiteral("その数は指定できません。"));
        return;
    }
    const qint64 whole = WholeValue(value);
    if (!FslNO.contains(QString::number(whole))) {
        refuse(QStringLiteral("その数は指定できません。"));
        return;
    }
    // The narrowing relies on the list test above: the number equals an entry, so it fits as long
    // as the owner lists only 32-bit numbers. On a cancel this line is not reached and FNO keeps
    // what it held.
    FNO = std::int32_t(whole);
    done(platform::mrOk);
}

void TFrmSp::done(int result)
{
    // However the dialog closes, the chime stops.
    platform::RunHandler([this] { FormClose(); });
    QDialog::done(result);
}

void TFrmSp::reject()
{
    // QDialog's close box arrives here through reject(). Passing it to done() gives the owner
    // mrCancel and lets the sound stop on this path too.
    done(platform::mrCancel);
}

void TFrmSp::FormClose()
{
    if (soundOpen_)
        MediaPlayer1->Stop();
}

} // namespace app
