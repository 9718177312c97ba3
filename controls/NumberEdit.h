#pragma once
// TNumberEdit: a single-line edit that holds an extended-precision number. The text is a view of
// Value: typing re-reads it at once, leaving the focus or writing a property rebuilds it.
//
// The change reaction runs on textChanged through platform::RunHandler; FChangeSave, the guard
// of the edit's own text writes, is a QScopedValueRollback, released on every way out. Each
// character of a key event is filtered on its own; keys without one (Delete) go to the base.
// Every paste route reaches one paste reaction: QKeySequence::Paste, the context menu's Paste
// (its wiring, by name on Qt 6.4 or member pointer on 6.8, is replaced; no caption is looked
// up) and the X11 middle-button selection. Drops and input-method events are refused. The
// input method is off while the edit has the focus: QLineEdit answers Qt::ImEnabled true
// whatever the attribute says, and ibus and fcitx5 ask before each key, so inputMethodQuery
// answers false and focus in asks Qt to query again. Enter and leave steps run only when the
// focus moves between controls, not for a popup or an error box raised while typing. AutoSelect
// is ours (default on). A sign key on a read-only edit changes nothing. Kept from Qt: setText
// leaves the caret at the end after a paste, and maxLength (32767) cuts a huge paste, which then
// fails to read like any bad number.

#include "controls/NumberFormat.h"
#include "platform/widgets/TextLayout.h"

#include <QClipboard>
#include <QLineEdit>

namespace controls {

class TNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    long double Value() const { return FValue; }
    void SetValue(long double x);

    platform::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(platform::TAlignment a);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }
    bool Comma() const { return FComma; }
    void SetComma(bool on);
    int Figure() const { return FFigure; }
    void SetFigure(int digits);
    bool Fixed() const { return FFixed; }
    void SetFixed(bool on);
    bool Limit() const { return FLimit; }
    void SetLimit(bool on);
    TLimitOptions LimitOptions() const { return FLimitOptions; }
    void SetLimitOptions(TLimitOptions options);
    TNumberType NumberType() const { return FNumberType; }
    void SetNumberType(TNumberType type);
    long double Max() const { return FMax; }
    void SetMax(long double x);
    int MaxIntLength() const { return FMaxIntLength; }
    void SetMaxIntLength(int digits) { FMaxIntLength = digits; }
    long double Min() const { return FMin; }
    void SetMin(long double x);
    TRoundMode RoundMode() const { return FRoundMode; }
    void SetRoundMode(TRoundMode mode) { FRoundMode = mode; }
    bool ValidMinus() const { return FValidMinus; }
    void SetValidMinus(bool on);
    bool ZeroVisible() const { return FZeroVisible; }
    void SetZeroVisible(bool on);

    qint64 AsInt64() const;
    void SetAsInt64(qint64 n) { SetValue(static_cast<long double>(n)); }
    qint32 AsInteger() const;
    void SetAsInteger(qint32 n) { SetValue(n); }
    qint32 IntValue() const { return AsInteger(); }
    QString AsText() const;
    QString FormattedText();

    bool Modified() const { return isModified(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void OnChange();
    void OnEnter();
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TNumberFormat format() const;
    // Writes the display text (FormatValue) into the edit.
    void showValue();
    // With Limit on: the clamp, then show.
    void clampAndShow();
    void changeReaction();
    bool isValidKey(QChar ch, bool ctrlDown) const;
    void keyPressReaction(QKeyEvent* event);
    // Returns true when the character was passed on to the edit.
    bool typeCharacter(QChar ch, QKeyEvent* event);
    void signKey(QChar sign);
    void pasteReaction(QClipboard::Mode mode);
    int selStart() const;
    int selLength() const;

    bool FChangeSave = false;
    platform::TAlignment FAlignment = platform::taRightJustify;
    bool FValidMinus = false;
    bool FComma = false;
    int FFigure = -1;
    bool FFixed = false;
    bool FKeyin = false;
    bool FLimit = false;
    TLimitOptions FLimitOptions = loMax | loMin;
    long double FMax = 0;
    int FMaxIntLength = 0;
    long double FMin = 0;
    TRoundMode FRoundMode = rmDown;
    long double FValue = 0;
    TNumberType FNumberType = ntDecimal;
    bool FZeroVisible = true;
    bool FAutoSelect = true;
    bool entered_ = false;   // the enter steps ran and the leave steps have not yet
};

} // namespace controls
