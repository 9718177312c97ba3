/*
 * Filters keys and pastes into the text of a line edit and keeps FValue in step with that text.
 * Input goes from the filters into the text, then through textChanged to changeReaction, which
 * reads, rounds and clamps the value and emits OnChange. Property writes go the other way, through
 * showValue to setText; if the text differs, textChanged brings changeReaction in again, unless
 * FChangeSave is raised. State that the reading depends on, such as FNumberType, must therefore be
 * set before the text is written. entered_ and FKeyin span one stay of the focus.
 */
#include "controls/NumberEdit.h"

#include "platform/core/Handler.h"
#include "platform/core/NumberText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>

namespace controls {

using platform::DecimalSeparator;
using platform::IsAsciiDigit;
using platform::ThousandSeparator;

namespace {

bool isHexLetter(QChar c) { return (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
bool isSign(QChar c) { return c == u'+' || c == u'-'; }
bool isNeutralKey(QChar c)
{
    return c == u'\b' || c == u'\t' || c == u'\r' || isSign(c) || c == DecimalSeparator();
}
bool isDecimalKey(QChar c) { return isNeutralKey(c) || IsAsciiDigit(c); }
bool isHexKey(QChar c)
{
    return c == u'\b' || c == u'\t' || c == u'\r' || IsAsciiDigit(c) || isHexLetter(c);
}

Qt::Alignment toQt(platform::TAlignment a)
{
    switch (a) {
    case platform::taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case platform::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case platform::taRightJustify: break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// True when the first "-" or "+" of `text` stands at the one-based position `pos` or after it.
bool signAtOrAfter(const QString& text, qsizetype pos)
{
    // For "-12" the sign is at one-based position 1: pos 1 gives true, since text put there would
    // land before the sign, and pos 2 gives false.
    for (QChar sign : {QChar(u'-'), QChar(u'+')}) {
        const qsizetype i = text.indexOf(sign);
        if (i >= 0 && i + 1 >= pos)
            return true;
    }
    return false;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(toQt(FAlignment));
    setText(QStringLiteral("0"));
    // Text may only come in through the key and paste filters.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setDragEnabled(false);
    // Connected last, so the initial "0" does not run the reaction.
    connect(this, &QLineEdit::textChanged, this,
            [this] { platform::RunHandler([this] { changeReaction(); }); });
}

TNumberFormat TNumberEdit::format() const
{
    TNumberFormat f;
    f.numberType = FNumberType;
    f.roundMode = FRoundMode;
    f.figure = FFigure;
    f.fixed = FFixed;
    f.comma = FComma;
    f.validMinus = FValidMinus;
    f.zeroVisible = FZeroVisible;
    f.limit = FLimit;
    f.limitOptions = FLimitOptions;
    f.min = FMin;
    f.max = FMax;
    return f;
}

void TNumberEdit::showValue()
{
    // setText also moves the caret to the end, drops the selection and clears the modified flag.
    setText(controls::FormatValue(format(), FValue, text()));
}

void TNumberEdit::SetValue(long double x)
{
    if (FLimit && (FLimitOptions & loMin) && x < FMin)
        FValue = FMin;
    else if (FLimit && (FLimitOptions & loMax) && x > FMax)
        FValue = FMax;
    else
        FValue = x;
    showValue();
}

void TNumberEdit::SetAlignment(platform::TAlignment a)
{
    if (a == FAlignment)
        return;
    FAlignment = a;
    setAlignment(toQt(a));
}

void TNumberEdit::SetComma(bool on)
{
    // A regrouped text stands for the same number, so the guard keeps changeReaction from reading
    // it back and emitting OnChange.
    QScopedValueRollback guard(FChangeSave, true);
    FComma = on;
    showValue();
    update();
}

void TNumberEdit::SetFigure(int digits)
{
    FFigure = digits;
    showValue();
    update();
}

void TNumberEdit::SetFixed(bool on)
{
    FFixed = on;
    showValue();
    update();
}

void TNumberEdit::SetLimit(bool on)
{
    FLimit = on;
    clampAndShow();
}

void TNumberEdit::SetLimitOptions(TLimitOptions options)
{
    FLimitOptions = options;
    clampAndShow();
}

void TNumberEdit::clampAndShow()
{
    if (!FLimit)
        return;
    FValue = Clamp(FValue, format());
    showValue();
    update();
}

void TNumberEdit::SetMax(long double x)
{
    FMax = x;
    // Keeps FMin <= FMax by moving the other bound: with Min 0 and Max 10, SetMax(-5) makes both
    // -5, and with the limit active a value of 7 follows to -5. SetMin mirrors this.
    if (FMin > FMax)
        FMin = FMax;
    if ((FValue > FMax || FValue < FMin) && FLimit && (FLimitOptions & loMax)) {
        FValue = FMax;
        showValue();
        update();
    }
}

void TNumberEdit::SetMin(long double x)
{
    FMin = x;
    if (FMax < FMin)
        FMax = FMin;
    if ((FValue < FMin || FValue > FMax) && FLimit && (FLimitOptions & loMin)) {
        FValue = FMin;
        showValue();
        update();
    }
}

void TNumberEdit::SetNumberType(TNumberType type)
{
    if (type == FNumberType)
        return;
    if (type == ntDecimal) {
        // In both branches the type must change before setText, because the textChanged reaction
        // parses the new text by FNumberType.
        FNumberType = type;
        setText(platform::FloatToStr(FValue));
    } else {
        const qint32 n = AsInteger();
        FNumberType = type;
        setText(HexText(n, FFigure, FValidMinus));
    }
    update();
}

void TNumberEdit::SetValidMinus(bool on)
{
    FValidMinus = on;
    if (FNumberType == ntHex)
        showValue();
}

void TNumberEdit::SetZeroVisible(bool on)
{
    if (on == FZeroVisible)
        return;
    FZeroVisible = on;
    QString copy = text();
    if (TextToValue(copy, FNumberType, FValidMinus) == 0)
        showValue();
}

qint64 TNumberEdit::AsInt64() const
{
    return WholeNumber(FValue, FRoundMode);
}

qint32 TNumberEdit::AsInteger() const
{
    return ClampToInt32(AsInt64());
}

QString TNumberEdit::AsText() const
{
    if (FNumberType == ntDecimal)
        return platform::FloatToStr(FValue);
    if (FValidMinus) {
        const qint64 n = AsInt64();
        // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing: -255 gives
        // 255, and the minimum gives 2^63. The sign is taken from the shown text, not from n.
        const QString digits = platform::UIntToHex(n < 0 ? 0 - quint64(n) : quint64(n), 1);
        return text().startsWith(u'-') ? u'-' + digits : digits;
    }
    return platform::IntToHex(AsInteger(), 1);
}

QString TNumberEdit::FormattedText()
{
    return controls::FormatValue(format(), FValue, text());
}

void TNumberEdit::changeReaction()
{
    if (FChangeSave)
        return;
    QString t = text();
    // These are stages on the way to a number, such as "-" before "-5", so they count as 0 instead
    // of going to the parser.
    if (t.isEmpty() || t == u"-" || t == u"+") {
        FValue = 0;
        emit OnChange();
        return;
    }
    FValue = TextToValue(t, FNumberType, FValidMinus);
    if (FNumberType == ntDecimal) {
        if (FComma) {
            // Regrouping can add or remove a separator, and the caret moves one place with it.
            // With a comma as separator, typing the 4 of "1234" gives "1,234" and the caret goes
            // from 4 to 5; deleting the 4 again leaves "1,23", regrouped to "123", and the caret
            // goes from 4 to 3. The caret must be read before setText moves it.
            const qsizetype oldLen = text().size();
            t = GroupNumberText(t);
            qsizetype c = selStart();
            QScopedValueRollback guard(FChangeSave, true);
            setText(t);
            const qsizetype newLen = t.size();
            if (newLen > oldLen)
                ++c;
            else if (newLen < oldLen)
                --c;
            setCursorPosition(int(newLen < c ? newLen : qMax<qsizetype>(c, 0)));
        }
        // From here on only FValue is adjusted and the typed text stays on view, so typing is not
        // disturbed: with the limit on and Max 100, typing 250 leaves "250" in the edit and 100 in
        // FValue.
        FValue = platform::StrToFloat(RoundText(text(), FFigure, FRoundMode));
    }
    FValue = Clamp(FValue, format());
    emit OnChange();
}

int TNumberEdit::selStart() const
{
    // selectionStart() is -1 without a selection, so the caret position stands in for it.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TNumberEdit::selLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

bool TNumberEdit::isValidKey(QChar ch, bool ctrlDown) const
{
    const QString t = text();
    if (FNumberType == ntHex) {
        if (ctrlDown || isHexKey(ch))
            return true;
        if (ch == u'-')
            return FValidMinus;
        // A plus in hex serves only to drop a minus, which signKey does, so there must be one to
        // drop.
        return ch == u'+' && t.startsWith(u'-');
    }
    if (!ctrlDown && !isDecimalKey(ch))
        return false;
    if (FMaxIntLength <= 0)
        return true;
    const QChar sep = DecimalSeparator();
    const QChar group = ThousandSeparator();
    const qsizetype sepIndex = t.indexOf(sep);
    // Caret positions are zero-based, so selStart() >= p means behind the separator: in "123.45" p
    // is 4, and caret 4 stands just after the point. Without a separator p lies past the end and
    // no caret reaches it.
    const qsizetype p = sepIndex < 0 ? t.size() + 1 : sepIndex + 1;   // one-based
    const QString intPart = sepIndex < 0 ? t : t.left(sepIndex);
    const qsizetype n = std::count_if(intPart.cbegin(), intPart.cend(),
                                      [&](QChar c) { return !isSign(c) && c != group; });
    if (n < FMaxIntLength)
        return true;
    if (isNeutralKey(ch) || selStart() >= p)
        return true;
    // With the integer part full, a digit may only replace something: a selection that starts in
    // the integer part and is more than a lone sign or separator, which would free no digit.
    const QString sel = selectedText();
    return !sel.isEmpty() && sel != QString(group) && sel != QString(sep) && sel != u"+"
        && sel != u"-" && selStart() < p;
}

void TNumberEdit::keyPressEvent(QKeyEvent* event)
{
    platform::RunHandler([&] { keyPressReaction(event); });
}

void TNumberEdit::keyPressReaction(QKeyEvent* event)
{
    const QString typed = event->text();
    // Keys that type no character (arrows, Delete, Shift+Insert) reach the edit unfiltered.
    const bool isCharacter = !typed.isEmpty() && typed.front() != QChar(0x7F)
        && event->key() != Qt::Key_Delete;
    const bool ctrlDown = event->modifiers() & Qt::ControlModifier;
    // Tested first because a paste shortcut may carry a control character or none at all;
    // typed.front() is reached only when typed is not empty. The event is accepted even when
    // nothing is pasted, so it does not travel on to the parent.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        if ((!isCharacter || isValidKey(typed.front(), ctrlDown)) && !isReadOnly())
            pasteReaction(QClipboard::Clipboard);
        return;
    }
    if (!isCharacter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typed.size() == 1) {
        typeCharacter(typed.front(), event);
        return;
    }
    for (QChar ch : typed) {
        QKeyEvent single(QEvent::KeyPress, Qt::Key_unknown, event->modifiers(), QString(ch));
        typeCharacter(ch, &single);
    }
    event->accept();
}

bool TNumberEdit::typeCharacter(QChar ch, QKeyEvent* event)
{
    const bool ctrlDown = event->modifiers() & Qt::ControlModifier;
    // A swallowed control character (Escape) still reaches the window, as a dialog key.
    const auto swallow = [&] {
        if (ch.unicode() < 0x20)
            event->ignore();
        else
            event->accept();
        return false;
    };
    if (!isValidKey(ch, ctrlDown))
        return swallow();
    // Signs do not reach the base edit: signKey puts them at the front wherever the caret is.
    if (isSign(ch)) {
        if (!isReadOnly())   // a read-only edit keeps its sign too
            signKey(ch);
        event->accept();
        return false;
    }
    const QChar sep = DecimalSeparator();
    // Nothing may be typed in front of a sign. The check runs on the text without the selection:
    // with the caret at 0, "-12" refuses a 5, but with its "-" selected the 5 replaces it.
    if (IsAsciiDigit(ch) || isHexLetter(ch) || ch == sep) {
        QString rest = text();
        rest.remove(selStart(), selLength());
        if (signAtOrAfter(rest, selStart() + 1))
            return swallow();
    }
    if (ch == sep && text().contains(sep))
        return swallow();
    QLineEdit::keyPressEvent(event);
    FKeyin = true;
    return true;
}

void TNumberEdit::signKey(QChar sign)
{
    int c = selStart();
    if (c == 0 && selLength() >= 1)
        setText(text().mid(selLength()));
    const QString t = text();
    const bool hasMinus = t.contains(u'-');
    const bool hasPlus = t.contains(u'+');
    // Cases in order: hex "-FF" with + becomes "FF"; "5" with - becomes "-5"; "-5" with + becomes
    // "+5"; "-5" with - becomes "5". Cutting with mid(1) relies on the sign being the first
    // character.
    if (sign == u'+' && FNumberType == ntHex && hasMinus) {
        setText(t.mid(1));
    } else if (!hasMinus && !hasPlus) {
        setText(sign + t);
        ++c;
    } else if ((sign == u'+' && hasMinus) || (sign == u'-' && hasPlus)) {
        setText(sign + t.mid(1));
    } else {
        setText(t.mid(1));
        --c;
    }
    setCursorPosition(qMax(c, 0));
}

void TNumberEdit::pasteReaction(QClipboard::Mode mode)
{
    const QMimeData* data = QApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return;
    const QString clip = data->text();
    const int start = selStart();
    QString t = text();
    t.remove(start, selLength());
    // As with typing, nothing goes in front of a sign; such a paste is dropped whole.
    if (signAtOrAfter(t, start + 1))
        return;
    const QChar sep = DecimalSeparator();
    const bool hex = FNumberType == ntHex;
    bool hasSep = t.contains(sep);
    const bool hasSign = t.contains(u'-') || t.contains(u'+');
    QString inserted;
    // Unusable characters are skipped rather than failing the paste: with a point as decimal
    // separator, " -1,234.5.6" into an empty decimal edit gives "-1234.56". A sign counts only as
    // the first kept character at position 0 of a text without one.
    for (QChar ch : clip) {
        if (hex ? !(IsAsciiDigit(ch) || isHexLetter(ch)) : !(IsAsciiDigit(ch) || isSign(ch) || ch == sep))
            continue;
        if (isSign(ch)) {
            if (start == 0 && inserted.isEmpty() && !hasSign)
                inserted += ch;
        } else if (ch == sep) {
            if (!hasSep) {
                inserted += ch;
                hasSep = true;
            }
        } else {
            inserted += ch;
        }
    }
    t.insert(start, inserted);
    setText(t);
}

namespace {

// Focus that goes to a popup or another window and comes back never left the control's form.
bool isPassingFocus(const QFocusEvent* event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

} // namespace

void TNumberEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The platform's input method asks again now, so it lets the keys through while the edit
    // has the focus and keeps its own state for the next edit that takes it.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    // entered_ is checked as well, so a window activation that gives the edit its first focus
    // still runs the enter steps.
    if (entered_ && isPassingFocus(event))
        return;
    entered_ = true;
    if (FAutoSelect)
        selectAll();
    else
        setCursorPosition(int(text().size()));
    emit OnEnter();
    FKeyin = false;
}

void TNumberEdit::focusOutEvent(QFocusEvent* event)
{
    if (isPassingFocus(event)) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    entered_ = false;
    // The guard lasts to the end of the function and so covers OnExit too: a text written by its
    // handler does not run changeReaction.
    QScopedValueRollback guard(FChangeSave, true);
    // Stays false when the steps below do not reach their end, and then OnExit is not emitted.
    bool done = false;
    platform::RunHandler([&] {
        QString copy = text();
        FValue = TextToValue(copy, FNumberType, FValidMinus);
        showValue();
        // Must follow showValue, whose setText clears the flag.
        setModified(FKeyin);
        done = true;
    });
    QLineEdit::focusOutEvent(event);
    if (done)
        emit OnExit();
}

void TNumberEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 selection paste of the middle button goes through the paste filter too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            // Without a selection the paste goes in at the caret and replaces nothing.
            deselect();
            platform::RunHandler([&] { pasteReaction(QClipboard::Selection); });
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumberEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard Paste action would insert the clipboard unfiltered: the action wired to
    // the edit's paste slot (by name in some Qt releases, by pointer in others) is rewired to
    // the filter.
    for (QAction* action : menu->actions()) {
        // A successful disconnect is what identifies the paste action; the other actions fail both
        // tries and keep their wiring.
        if (!disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))
            && !disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            continue;
        connect(action, &QAction::triggered, this, [this] {
            platform::RunHandler([this] { pasteReaction(QClipboard::Clipboard); });
        });
    }
    menu->popup(event->globalPos());
}

QVariant TNumberEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The line edit answers "enabled" itself, whatever the widget attribute says, and an input
    // method that is on would take every digit into its pre-edit.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void TNumberEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->ignore();
}

void TNumberEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag handlers refuse as well, so dropped text stays out even if acceptDrops is turned on
    // later.
    event->ignore();
}

void TNumberEdit::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void TNumberEdit::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace controls
