// Typing and pasting into the numeric edit: random keys, caret moves, selections, clipboard
// texts and focus changes. Whatever comes in, the text holds only its mode's characters, at
// most one decimal separator, and a sign only in front.

#include "controls/NumberEdit.h"
#include "fuzz/FuzzNumbers.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MessageDlg.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <sanitizer/lsan_interface.h>

using controls::TNumberEdit;
using bingofuzz::DrawNumber;
using bingofuzz::DrawNumberText;

namespace {

void checkText(const TNumberEdit& edit, const char* step)
{
    const QString t = edit.text();
    const QChar sep = platform::DecimalSeparator();
    const QChar group = platform::ThousandSeparator();
    const bool hex = edit.NumberType() == controls::ntHex;
    const QString detail = u'"' + t + QStringLiteral("\" after ") + QString::fromLatin1(step) + (hex ? QStringLiteral(" (hex)") : QStringLiteral(" (decimal)"));
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool digit = c >= u'0' && c <= u'9';
        const bool sign = c == u'-' || c == u'+';
        const bool hexLetter = (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        FUZZ_CHECK(digit || sign || (hex ? hexLetter : (c == sep || c == group)), detail);
        FUZZ_CHECK(!sign || i == 0, detail);
    }
    FUZZ_CHECK(t.count(sep) <= (hex ? 0 : 1), detail);
}

void sendKey(TNumberEdit& edit, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&edit, &release);
}

// A character key as a keyboard sends it.
void typeCharacter(TNumberEdit& edit, QChar c)
{
    int key = Qt::Key_unknown;
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        key = QChar(c).toUpper().unicode();
    sendKey(edit, key, Qt::NoModifier, QString(c));
}

struct Shortcut {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
};

const Shortcut kShortcuts[] = {
    {Qt::Key_Left, Qt::NoModifier, u""},           {Qt::Key_Right, Qt::NoModifier, u""},
    {Qt::Key_Home, Qt::NoModifier, u""},           {Qt::Key_End, Qt::NoModifier, u""},
    {Qt::Key_Left, Qt::ShiftModifier, u""},        {Qt::Key_Right, Qt::ShiftModifier, u""},
    {Qt::Key_Home, Qt::ShiftModifier, u""},        {Qt::Key_End, Qt::ShiftModifier, u""},
    {Qt::Key_Backspace, Qt::NoModifier, u"\b"},    {Qt::Key_Delete, Qt::NoModifier, u"\x7f"},
    {Qt::Key_A, Qt::ControlModifier, u"\x01"},     {Qt::Key_Z, Qt::ControlModifier, u"\x1a"},
    {Qt::Key_Y, Qt::ControlModifier, u"\x19"},     {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1a"},
    {Qt::Key_X, Qt::ControlModifier, u"\x18"},     {Qt::Key_C, Qt::ControlModifier, u"\x03"},
    {Qt::Key_V, Qt::ControlModifier, u"\x16"},     {Qt::Key_V, Qt::ControlModifier, u""},
    {Qt::Key_Insert, Qt::ShiftModifier, u""},      {Qt::Key_Delete, Qt::ShiftModifier, u""},
    {Qt::Key_Insert, Qt::ControlModifier, u""},    {Qt::Key_Return, Qt::NoModifier, u"\r"},
    {Qt::Key_Escape, Qt::NoModifier, u"\x1b"},     {Qt::Key_Tab, Qt::NoModifier, u"\t"},
    {Qt::Key_K, Qt::ControlModifier, u"\x0b"},     {Qt::Key_Backspace, Qt::ControlModifier, u""},
    {Qt::Key_Minus, Qt::KeypadModifier, u"-"},     {Qt::Key_Period, Qt::KeypadModifier, u"."},
};

// The property writes of a form design; a write whose value has no display text raises the
// conversion error, as it does in the program, and the edit goes on with the next.
void setUp(TNumberEdit& edit, FuzzedDataProvider& in)
{
    edit.SetLimit(in.ConsumeBool());
    long double a = DrawNumber(in), b = DrawNumber(in);
    if (a > b)
        std::swap(a, b);
    edit.SetMax(b);
    edit.SetMin(a);
    edit.SetLimitOptions(in.ConsumeIntegralInRange(0u, 3u));
    edit.SetValidMinus(in.ConsumeBool());
    edit.SetComma(in.ConsumeBool());
    edit.SetFigure(in.ConsumeIntegralInRange(-1, 8));
    edit.SetFixed(in.ConsumeBool());
    edit.SetRoundMode(controls::TRoundMode(in.ConsumeIntegralInRange(0, 2)));
    edit.SetZeroVisible(in.ConsumeBool());
    edit.SetMaxIntLength(in.ConsumeIntegralInRange(0, 6));
    edit.SetAutoSelect(in.ConsumeBool());
    edit.SetNumberType(in.ConsumeBool() ? controls::ntHex : controls::ntDecimal);
    edit.SetValue(DrawNumber(in));
    edit.setReadOnly(in.ConsumeIntegralInRange(0, 15) == 0);
}

void setUpGuarded(TNumberEdit& edit, FuzzedDataProvider& in)
{
    try {
        setUp(edit, in);
    } catch (const platform::ConvertError&) {
    }
}

void step(TNumberEdit& edit, FuzzedDataProvider& in)
{
    QClipboard* clipboard = QApplication::clipboard();
    switch (in.ConsumeIntegralInRange(0, 11)) {
    case 0:
    case 1:
    case 2: {
        const QString t = DrawNumberText(in, 1);
        if (!t.isEmpty())
            typeCharacter(edit, t.front());
        return checkText(edit, "a character");
    }
    case 3:
    case 4: {
        const Shortcut& s = kShortcuts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kShortcuts) - 1)];
        sendKey(edit, s.key, s.modifiers, QString::fromUtf16(s.text));
        return checkText(edit, "a key");
    }
    case 5:
        clipboard->setText(DrawNumberText(in, 30));
        return;
    case 6: {
        const int length = int(edit.text().size());
        const int start = in.ConsumeIntegralInRange(0, length);
        edit.setSelection(start, in.ConsumeIntegralInRange(-start, length - start));
        return;
    }
    case 7:
        edit.setCursorPosition(in.ConsumeIntegralInRange(0, int(edit.text().size())));
        return;
    case 8: {
        // Several characters in one key event, as some keyboards and input tools send them.
        const QString t = DrawNumberText(in, 6);
        sendKey(edit, Qt::Key_unknown, Qt::NoModifier, t);
        return checkText(edit, "a key with several characters");
    }
    case 9: {
        QFocusEvent out(QEvent::FocusOut, in.ConsumeBool() ? Qt::TabFocusReason : Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&edit, &out);
        QFocusEvent back(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(&edit, &back);
        return checkText(edit, "leaving and entering");
    }
    case 10: {
        if (clipboard->supportsSelection())
            clipboard->setText(DrawNumberText(in, 20), QClipboard::Selection);
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &release);
        return checkText(edit, "a middle click");
    }
    default: {
        QInputMethodEvent typed;
        typed.setCommitString(DrawNumberText(in, 6));
        QApplication::sendEvent(&edit, &typed);
        return checkText(edit, "an input method");
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;   // no settings or caches of the toolkit land in the real home
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    new platform::TApplication(*argc, *argv);
    // Error reports (an overflowing number) are answered at once instead of being shown.
    platform::SetMessageAnswerer([](const platform::MessageRecord&) { return int(platform::mrOk); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    bingofuzz::UseLocale(in.ConsumeIntegral<unsigned char>());
    auto edit = std::make_unique<TNumberEdit>();
    setUpGuarded(*edit, in);
    checkText(*edit, "the set-up");
    while (in.remaining_bytes() > 0)
        step(*edit, in);
    edit.reset();
    QCoreApplication::processEvents();
    // The application lives to the end of the process (ended, it would run after the
    // toolkit's globals are gone). Their destruction at exit drops what they still hold for it
    // (Qt 6.11: its FreeType data), which a leak check after them takes for lost; so the check
    // runs as the process begins to end, after the globals of the first input were made and
    // before they go. Each input is checked for leaks on its own by libFuzzer as before.
    static const int checkBeforeTeardown = std::atexit([] { __lsan_do_leak_check(); });
    (void)checkBeforeTeardown;
    return 0;
}
