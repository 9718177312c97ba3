/*
 * Drives the number edit through its setters, keys, clipboard, drops, input method and focus, and
 * compares the shown text with the value read from it. The two may differ while the user types:
 * text stays as typed while the value is already rounded and limited, and leaving the edit brings
 * them together. Tables hold settings and inputs as Action functions that run on a fresh edit.
 * Where a test has a locale column, the locale is set before the edit is built and its texts pass
 * through Localized. Tests that depend on focus use Form, which opens a real window.
 */
#include "controls/NumberEdit.h"
#include "platform/core/Exception.h"
#include "tests/support/MessageScript.h"
#include "tests/support/NumberLocales.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace controls;
using bingotest::AddLocaleRows;
using bingotest::Localized;

using Action = std::function<void(TNumberEdit&)>;
// Test columns are carried by Qt's metatype system, which these declarations make the two types
// known to.
Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(Action)

namespace {

// The stored settings of the three edits of the windows, in their stored order.
void nedtMaxSettings(TNumberEdit& e)
{
    e.SetLimit(true);
    e.SetLimitOptions(loMax | loMin);
    e.SetMax(99);
    e.SetMin(1);
    // The value comes last, so it meets the final bounds. 72 lies between 1 and 99 and is kept.
    e.SetValue(72);
}

void nedtParSettings(TNumberEdit& e)
{
    e.SetLimit(true);
    e.SetLimitOptions(loMax | loMin);
    e.SetMax(99);
    e.SetMin(1);
    e.SetValue(15);
}

void nedtNoSettings(TNumberEdit& e)
{
    e.SetAlignment(platform::taCenter);
    e.SetLimitOptions(loMax | loMin);
    // The options name both bounds but have no effect while the limit is off, so the value can
    // stay 0 below any minimum.
    e.SetLimit(false);
    // With zero hidden, the value 0 shows as an empty text.
    e.SetZeroVisible(false);
}

// Gives the key code that goes with a character. Upper and lower case share one key, and the
// event's text carries the difference. Characters without an entry get Key_unknown and still
// arrive as text.
Qt::Key keyFor(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return Qt::Key(Qt::Key_0 + (u - u'0'));
    if (u >= u'a' && u <= u'z')
        return Qt::Key(Qt::Key_A + (u - u'a'));
    if (u >= u'A' && u <= u'Z')
        return Qt::Key(Qt::Key_A + (u - u'A'));
    switch (u) {
    case u'\b': return Qt::Key_Backspace;
    case u'\x1b': return Qt::Key_Escape;
    case u'\r': return Qt::Key_Return;
    case u'.': return Qt::Key_Period;
    case u',': return Qt::Key_Comma;
    case u'-': return Qt::Key_Minus;
    case u'+': return Qt::Key_Plus;
    default: return Qt::Key_unknown;
    }
}

// Types each character as its own key event (any character, also outside Latin-1).
void type(QWidget* w, const QString& keys, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The loop takes UTF-16 units, so a character outside the basic plane, such as the emoji in
    // typing_data, arrives as two events with half a pair each.
    for (QChar c : keys)
        QTest::sendKeyEvent(QTest::Click, w, keyFor(c), QString(c), mods);
}

void place(QLineEdit& e, int selStart, int selLength)
{
    // A negative start means the end of the text, so a row need not know how long its text is.
    if (selStart < 0)
        selStart = int(e.text().size());
    // A selection puts the caret at its end. With length 0 only the caret is moved.
    if (selLength > 0)
        e.setSelection(selStart, selLength);
    else
        e.setCursorPosition(selStart);
}

void setClipboard(const QString& text, QClipboard::Mode mode = QClipboard::Clipboard)
{
    QApplication::clipboard()->setText(text, mode);
}

// A wait on the display server (Xvfb in tst_controls_numberedit_x11): it answers within
// milliseconds, a busy two-core machine can hold it for seconds.
constexpr int kDisplay = 30000;

// A window with the edit and a second control to move the focus to.
struct Form {
    // The window must be declared first: the other two members are built as its children, and it
    // deletes them when the form goes.
    QWidget window;
    TNumberEdit* edit = new TNumberEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // On failure this returns from the constructor alone. The failure is recorded, but the
        // calling test goes on, so the tests check focusEdit() again themselves.
        QVERIFY(QTest::qWaitForWindowActive(&window, kDisplay));
        // The focus starts on the other control, so that a later focusEdit() is a real entry with
        // its event.
        leave();
    }
    // Focus arrives through the event loop, so the call waits for it. False means the time ran
    // out, and callers must check it.
    bool focusEdit()
    {
        edit->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return edit->hasFocus(); }, kDisplay);
    }
    bool leave()
    {
        // Moving to the plain line edit is what makes the number edit lose focus and tidy up its
        // text.
        other->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return other->hasFocus(); }, kDisplay);
    }
};

Action noSetup() { return [](TNumberEdit&) {}; }

} // namespace

class TestNumberEdit : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The default locale and the clipboard belong to the whole process. Qt Test calls cleanup
        // after each row, also when a failed check has left the test early, so nothing carries
        // over to the next one.
        QLocale::setDefault(QLocale::c());
        QApplication::clipboard()->clear();
    }

    void designSettings_data()
    {
        QTest::addColumn<Action>("settings");
        QTest::addColumn<QString>("text");
        QTest::addColumn<long double>("value");
        QTest::newRow("nedtMax") << Action(nedtMaxSettings) << QStringLiteral("72") << 72.0L;
        QTest::newRow("nedtPar") << Action(nedtParSettings) << QStringLiteral("15") << 15.0L;
        QTest::newRow("nedtNo") << Action(nedtNoSettings) << QString() << 0.0L;
    }
    void designSettings()
    {
        QFETCH(Action, settings);
        QFETCH(QString, text);
        QFETCH(long double, value);
        TNumberEdit e;
        // A fresh edit shows its zero, so the empty text of the third row comes from its settings.
        QCOMPARE(e.text(), QStringLiteral("0"));
        settings(e);
        QCOMPARE(e.text(), text);
        COMPARE_LD(e.Value(), value);
        QVERIFY(!e.testAttribute(Qt::WA_InputMethodEnabled));
    }

    void alignment()
    {
        TNumberEdit e;
        // The mask is needed because the vertical alignment shares the same flags.
        QCOMPARE(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        nedtNoSettings(e);
        QCOMPARE(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        e.SetAlignment(platform::taLeftJustify);
        QCOMPARE(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void propertyWrites_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("write");
        QTest::addColumn<QString>("text");
        QTest::addColumn<long double>("value");
        QTest::addColumn<int>("changes");   // OnChange signals raised by the write
        QTest::addColumn<bool>("error");    // the write ends with the conversion error
        // The rows name no locale: AddLocaleRows supplies that first column. Texts are written
        // with a point for the fraction and a comma for groups, and the test passes them through
        // Localized.
        const auto rows = [](const char* name, Action setup, Action write, const char* text, long double value,
                             int changes, bool error = false) {
            AddLocaleRows(name, setup, write, QString::fromUtf8(text), value, changes, error);
        };
        rows("value changes the text", noSetup(), [](TNumberEdit& e) { e.SetValue(5); }, "5", 5, 1);
        rows("value with the same text", [](TNumberEdit& e) { e.SetValue(5); },
             [](TNumberEdit& e) { e.SetValue(5); }, "5", 5, 0);
        // The first write shows 99 and signals. The second is cut from 150 to 99, the text stays
        // the same and there is no second signal.
        rows("value clamped to the same text", nedtMaxSettings, [](TNumberEdit& e) {
            e.SetValue(99);
            e.SetValue(150);
        }, "99", 99, 1);
        rows("value below the minimum", nedtMaxSettings, [](TNumberEdit& e) { e.SetValue(-3); }, "1", 1, 1);
        // The value is stored before its text is made. The failing conversion therefore leaves
        // 1E20 as the value beside the old text "0", and nothing is signalled.
        rows("value too long for an integer", noSetup(), [](TNumberEdit& e) { e.SetValue(1E20L); }, "0", 1E20L,
             0, true);
        rows("AsInteger", noSetup(), [](TNumberEdit& e) { e.SetAsInteger(-7); }, "-7", -7, 1);
        rows("AsInt64", noSetup(), [](TNumberEdit& e) { e.SetAsInt64(1234567890123LL); }, "1234567890123",
             1234567890123.0L, 1);
        // Adding group separators changes the text without a signal, unlike the padding of the
        // "fixed pads" row, which does signal.
        rows("comma raises nothing", [](TNumberEdit& e) { e.SetValue(1234.5L); },
             [](TNumberEdit& e) { e.SetComma(true); }, "1,234.5", 1234.5L, 0);
        // Without a round mode being set, the surplus digit is cut off: 1.239 becomes 1.23, not
        // 1.24. The stored value loses the digit too.
        rows("figure rounds", [](TNumberEdit& e) { e.SetValue(1.239L); }, [](TNumberEdit& e) { e.SetFigure(2); },
             "1.23", 1.23L, 1);
        rows("figure without a text change", [](TNumberEdit& e) { e.SetValue(1.5L); },
             [](TNumberEdit& e) { e.SetFigure(2); }, "1.5", 1.5L, 0);
        rows("fixed pads", [](TNumberEdit& e) { e.SetFigure(2); e.SetValue(5); },
             [](TNumberEdit& e) { e.SetFixed(true); }, "5.00", 5, 1);
        // SetValue has already cut 1.25 to 1.2, so the new mode finds nothing left to round. It
        // counts from the next value on.
        rows("round mode takes effect later", [](TNumberEdit& e) { e.SetFigure(1); e.SetValue(1.25L); },
             [](TNumberEdit& e) { e.SetRoundMode(rmUp); }, "1.2", 1.2L, 0);
        rows("limit on clamps", [](TNumberEdit& e) { e.SetMax(10); e.SetValue(50); },
             [](TNumberEdit& e) { e.SetLimit(true); }, "10", 10, 1);
        rows("limit off keeps", [](TNumberEdit& e) { e.SetMax(10); e.SetLimit(true); e.SetValue(5); },
             [](TNumberEdit& e) { e.SetLimit(false); }, "5", 5, 0);
        // With loMin alone the 50 may stand above the maximum of 10. Adding loMax puts that bound
        // in force and pulls the value down at once.
        rows("limit options clamp", [](TNumberEdit& e) {
            e.SetLimitOptions(loMin);
            e.SetLimit(true);
            e.SetMax(10);
            e.SetValue(50);
        }, [](TNumberEdit& e) { e.SetLimitOptions(loMax | loMin); }, "10", 10, 1);
        // The 5 lies below the minimum of 10, which loMax alone does not enforce. Writing the
        // maximum then takes the value to 30, the bound in force, and not to 10.
        rows("max with loMax only", [](TNumberEdit& e) {
            e.SetLimitOptions(loMax);
            e.SetLimit(true);
            e.SetMax(20);
            e.SetMin(10);
            e.SetValue(5);
        }, [](TNumberEdit& e) { e.SetMax(30); }, "30", 30, 1);
        // The mirror case: 25 lies above the maximum, only the minimum is in force, and writing it
        // takes the value to 5.
        rows("min with loMin only", [](TNumberEdit& e) {
            e.SetLimitOptions(loMin);
            e.SetLimit(true);
            e.SetMax(20);
            e.SetMin(10);
            e.SetValue(25);
        }, [](TNumberEdit& e) { e.SetMin(5); }, "5", 5, 1);
        // 72 is 4 * 16 + 8, hence "48". The value is the same, but the changed text is signalled.
        rows("to hex", [](TNumberEdit& e) { e.SetValue(72); }, [](TNumberEdit& e) { e.SetNumberType(ntHex); },
             "48", 72, 1);
        rows("back to decimal", [](TNumberEdit& e) { e.SetValue(72); e.SetNumberType(ntHex); },
             [](TNumberEdit& e) { e.SetNumberType(ntDecimal); }, "72", 72, 1);
        // Without ValidMinus a negative number is shown as its 32-bit pattern, while the value
        // stays -1.
        rows("to hex two's complement", [](TNumberEdit& e) { e.SetValue(-1); },
             [](TNumberEdit& e) { e.SetNumberType(ntHex); }, "FFFFFFFF", -1, 1);
        // With ValidMinus the sign stands in front of the magnitude. Figure is then the least
        // number of hex digits, so 255 gives "00FF" after the minus.
        rows("to hex signed and padded", [](TNumberEdit& e) { e.SetValidMinus(true); e.SetFigure(4); e.SetValue(-255); },
             [](TNumberEdit& e) { e.SetNumberType(ntHex); }, "-00FF", -255, 1);
        // 5E9 does not fit into 32 bits, so the value itself drops to the largest signed number,
        // and going back to decimal would not restore it.
        rows("to hex clamps to 32 bits", [](TNumberEdit& e) { e.SetValue(5E9L); },
             [](TNumberEdit& e) { e.SetNumberType(ntHex); }, "7FFFFFFF", 2147483647.0L, 1);
        // Signed hex accepts 1E16. In decimal the text comes out with an exponent, which then
        // fails to read back as a number: the text is already replaced, the value is kept and no
        // change is signalled.
        rows("to decimal in exponent notation", [](TNumberEdit& e) {
            e.SetValidMinus(true);
            e.SetNumberType(ntHex);
            e.SetValue(1E16L);
        }, [](TNumberEdit& e) { e.SetNumberType(ntDecimal); }, "1E16", 1E16L, 0, true);
        // The pattern "FFFFFFFF" gives way to a sign and a magnitude. In decimal the minus is
        // shown either way, so the next row has no change.
        rows("signed hex", [](TNumberEdit& e) { e.SetNumberType(ntHex); e.SetValue(-1); },
             [](TNumberEdit& e) { e.SetValidMinus(true); }, "-1", -1, 1);
        rows("signed decimal", [](TNumberEdit& e) { e.SetValue(-1); },
             [](TNumberEdit& e) { e.SetValidMinus(true); }, "-1", -1, 0);
        rows("zero hidden", noSetup(), [](TNumberEdit& e) { e.SetZeroVisible(false); }, "", 0, 1);
        rows("zero shown again", [](TNumberEdit& e) { e.SetZeroVisible(false); },
             [](TNumberEdit& e) { e.SetZeroVisible(true); }, "0", 0, 1);
        rows("zero visibility of a number", [](TNumberEdit& e) { e.SetValue(5); },
             [](TNumberEdit& e) { e.SetZeroVisible(false); }, "5", 5, 0);
    }
    void propertyWrites()
    {
        QFETCH(QString, locale);
        QFETCH(Action, setup);
        QFETCH(Action, write);
        QFETCH(QString, text);
        QFETCH(long double, value);
        QFETCH(int, changes);
        QFETCH(bool, error);
        // The locale must be in force before the edit is built and given its texts.
        bingotest::UseLocale(locale);
        bingotest::MessageScript messages;
        TNumberEdit e;
        setup(e);
        // The spy starts after the setup, so only signals of the tested write are counted.
        QSignalSpy spy(&e, &TNumberEdit::OnChange);
        bool thrown = false;
        // The setup stands outside the try block, so an error there ends the test instead of
        // passing for the expected one.
        try {
            write(e);
        } catch (const platform::ConvertError&) {
            thrown = true;
        }
        // A failure may arrive as an exception or as a reported message. Either one counts as the
        // error of the row.
        QCOMPARE(thrown || !messages.Errors().isEmpty(), error);
        QCOMPARE(e.text(), Localized(text));
        COMPARE_LD(e.Value(), value);
        QCOMPARE(spy.count(), changes);
    }

    void boundsStayOrdered()
    {
        TNumberEdit e;
        e.SetMax(20);
        e.SetMin(10);
        // The bound written last wins: a maximum of 5 drags the minimum of 10 down with it, and
        // below a minimum of 50 lifts the maximum of 20.
        e.SetMax(5);
        COMPARE_LD(e.Min(), 5.0L);
        e.SetMax(20);
        e.SetMin(50);
        COMPARE_LD(e.Max(), 50.0L);
    }

    void readers()
    {
        TNumberEdit e;
        e.SetValue(3000000000.0L);
        // 3000000000 is more than 32 bits can hold, so the short readers stop at the largest int,
        // while AsInt64 gives the full number.
        QCOMPARE(e.AsInteger(), 2147483647);
        QCOMPARE(e.IntValue(), 2147483647);
        QCOMPARE(e.AsInt64(), 3000000000LL);
        e.SetValue(-7.5L);
        QCOMPARE(e.AsInt64(), -7LL);
        // The reader rounds with the mode at the time of the call: -7.5 was cut to -7 before, and
        // now the half goes away from zero to -8. The stored value keeps its fraction.
        e.SetRoundMode(rmRound);
        QCOMPARE(e.AsInt64(), -8LL);
        // No whole number of 64 bits: neither shown nor read, but never undefined.
        QVERIFY_THROWS_EXCEPTION(platform::ConvertError, e.SetValue(1E19L));
        // 1E19 is above the 64-bit limit of about 9.22E18. The write throws but the value has been
        // stored, so reading it as an integer throws again.
        COMPARE_LD(e.Value(), 1E19L);
        QVERIFY_THROWS_EXCEPTION(platform::ConvertError, e.AsInt64());
    }

    void asText_data()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<QString>("text");
        // AsText writes the number in general form, so a small fraction comes with an exponent.
        QTest::newRow("general text") << Action([](TNumberEdit& e) { e.SetValue(0.000015L); })
                                      << QStringLiteral("1.5E-5");
        // Figure pads the shown hex text but not AsText, which gives "FF" instead of "00FF".
        QTest::newRow("hex unpadded") << Action([](TNumberEdit& e) {
            e.SetFigure(4);
            e.SetNumberType(ntHex);
            e.SetValue(255);
        }) << QStringLiteral("FF");
        QTest::newRow("hex two's complement") << Action([](TNumberEdit& e) {
            e.SetNumberType(ntHex);
            e.SetValue(-1);
        }) << QStringLiteral("FFFFFFFF");
        QTest::newRow("hex signed") << Action([](TNumberEdit& e) {
            e.SetValidMinus(true);
            e.SetNumberType(ntHex);
            e.SetValue(-255);
        }) << QStringLiteral("-FF");
    }
    void asText()
    {
        QFETCH(Action, setup);
        QFETCH(QString, text);
        TNumberEdit e;
        setup(e);
        QCOMPARE(e.AsText(), text);
    }

    void formattedTextLeavesTheText()
    {
        TNumberEdit e;
        e.SetFigure(2);
        e.SetRoundMode(rmRound);
        // setText leaves the text as given, without formatting. FormattedText and Value both round
        // it to 1.24 and must not write that back.
        e.setText(QStringLiteral("1.239"));
        QCOMPARE(e.FormattedText(), QStringLiteral("1.24"));
        QCOMPARE(e.text(), QStringLiteral("1.239"));
        COMPARE_LD(e.Value(), 1.24L);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Action>("setup");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selStart");    // -1: the end
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<long double>("value");
        QTest::addColumn<int>("caret");       // -1: not checked
        QTest::addColumn<bool>("error");
        // As in propertyWrites_data, the locale column comes from AddLocaleRows. The caret and the
        // error have defaults, since few rows need both.
        const auto rows = [](const char* name, Action setup, const char* initial, int selStart, int selLength,
                             const char* keys, const char* text, long double value, int caret = -1,
                             bool error = false) {
            AddLocaleRows(name, setup, QString::fromUtf8(initial), selStart, selLength, QString::fromUtf8(keys),
                          QString::fromUtf8(text), value, caret, error);
        };
        const Action dec = noSetup();
        const Action comma = [](TNumberEdit& e) { e.SetComma(true); };
        const Action maxInt3 = [](TNumberEdit& e) { e.SetMaxIntLength(3); };
        const Action hex = [](TNumberEdit& e) { e.SetNumberType(ntHex); };
        const Action signedHex = [](TNumberEdit& e) { e.SetValidMinus(true); e.SetNumberType(ntHex); };
        rows("digit", dec, "", 0, 0, "7", "7", 7, 1);
        rows("separator", dec, "7", -1, 0, ".", "7.", 7, 2);
        rows("second separator", dec, "7.5", -1, 0, ".", "7.5", 7.5L);
        rows("letter", dec, "7", -1, 0, "a", "7", 7);
        rows("group separator", dec, "7", -1, 0, ",", "7", 7);
        rows("escape", dec, "7", -1, 0, "\x1b", "7", 7);
        rows("outside Latin-1", dec, "7", -1, 0, "１あ€😀", "7", 7);
        rows("backspace", dec, "72", -1, 0, "\b", "7", 7, 1);
        // A digit may not stand before the sign, so the key is dropped. When the sign is selected,
        // as in the next row, it is replaced and the digit is taken.
        rows("digit before a sign", dec, "-12", 0, 0, "5", "-12", -12, 0);
        rows("digit over a selected sign", dec, "-12", 0, 3, "5", "5", 5, 1);
        // A sign key works on the front of the text wherever the caret is. The caret moves along
        // with its digit, here from 2 to 3.
        rows("minus", dec, "12", -1, 0, "-", "-12", -12, 3);
        rows("minus at the front", dec, "12", 0, 0, "-", "-12", -12, 1);
        // The same sign again removes it, so the caret goes back from 3 to 2. The other sign
        // replaces it and the caret stays.
        rows("minus on minus", dec, "-12", -1, 0, "-", "12", 12, 2);
        rows("plus on minus", dec, "-12", -1, 0, "+", "+12", 12, 3);
        rows("plus on plus", dec, "+12", -1, 0, "+", "12", 12, 2);
        rows("minus on plus", dec, "+12", -1, 0, "-", "-12", -12, 3);
        // With everything selected the minus replaces the text instead of changing its sign. A
        // lone sign reads as 0.
        rows("minus over everything", dec, "72", 0, 2, "-", "-", 0, 1);
        // A sign key changes the text at the front and not at the caret, so being read-only has to
        // hold for that path too.
        rows("sign on a read-only edit", [](TNumberEdit& e) { e.setReadOnly(true); }, "12", -1, 0, "-", "12", 12);
        rows("lone minus", dec, "", 0, 0, "-", "-", 0, 1);
        // The value is limited to 99 at once, but the text keeps what was typed. It is corrected
        // on leaving, as focusLeave_data shows.
        rows("above the limit", nedtMaxSettings, "72", 0, 2, "150", "150", 99);
        // Empty text reads as 0 even with a minimum of 1. The minimum is applied when the focus
        // leaves.
        rows("empty text is not clamped", nedtMaxSettings, "72", 0, 2, "\b", "", 0);
        rows("rounded at once", [](TNumberEdit& e) { e.SetFigure(2); e.SetRoundMode(rmRound); }, "", 0, 0, "1.239",
             "1.239", 1.24L);
        // The caret was after the third digit. The new digit and the new separator each push it on
        // by one, from 3 to 5.
        rows("group on a fourth digit", comma, "999", -1, 0, "9", "9,999", 9999, 5);
        rows("group while typing", comma, "", 0, 0, "1234567", "1,234,567", 1234567, 9);
        rows("ungroup on delete", comma, "1,000", -1, 0, "\b", "100", 100, 3);
        // Deleting the 1 also drops the separator behind it, and the caret stays in front of the
        // 2.
        rows("caret stays at the digit", comma, "1,234", 1, 0, "\b", "234", 234, 0);
        // A separator needs a digit before it, so a 0 is put in and the caret ends after both
        // characters.
        rows("separator into empty", comma, "", 0, 0, ".", "0.", 0, 2);
        rows("plus with groups", comma, "1,234", -1, 0, "+", "+1,234", 1234);
        rows("full integer part", maxInt3, "123", -1, 0, "4", "123", 123);
        // The limit concerns digits before the separator. The separator and the fraction behind it
        // are still accepted.
        rows("full integer part, separator", maxInt3, "123", -1, 0, ".", "123.", 123);
        rows("full integer part, fraction", maxInt3, "123.5", -1, 0, "4", "123.54", 123.54L);
        // The selected digit leaves, which frees a place for the new one.
        rows("full integer part, selection", maxInt3, "123", 1, 1, "4", "143", 143);
        rows("full integer part, front", maxInt3, "123", 0, 0, "4", "123", 123);
        // A refused key must not delete the selection. Pasting differs: there a letter over a
        // selection removes it.
        rows("full integer part, letter", maxInt3, "123", 1, 1, "a", "123", 123);
        // Letters keep the case they were typed in, and both read as 15: 15 * 16 + 15 = 255.
        rows("hex letters", hex, "", 0, 0, "fF", "fF", 255);
        rows("hex non-digit", hex, "A", -1, 0, "g.", "A", 10);
        rows("hex minus refused", hex, "FF", -1, 0, "-", "FF", 255);
        rows("hex minus toggles", signedHex, "FF", -1, 0, "-", "-FF", -255, 3);
        // In signed hex a plus only takes the minus away and is not written itself, unlike in
        // decimal, where "+12" is kept.
        rows("hex plus on minus", signedHex, "-FF", -1, 0, "+", "FF", 255);
        rows("hex plus on empty", signedHex, "", 0, 0, "+", "", 0);
        // Nine hex digits are more than 32 bits. The text keeps the ninth, the value stays at the
        // last number that could be read, and an error is reported.
        rows("nine hex digits", hex, "12345678", -1, 0, "9", "123456789", 0x12345678, -1, true);
        // The same holds for decimal: 19 digits still fit into 64 bits here, and the twentieth
        // goes too far.
        rows("20 digits", dec, "1234567890123456789", -1, 0, "0", "12345678901234567890", 1234567890123456789.0L, -1,
             true);
    }
    void typing()
    {
        QFETCH(QString, locale);
        QFETCH(Action, setup);
        QFETCH(QString, initial);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(long double, value);
        QFETCH(int, caret);
        QFETCH(bool, error);
        bingotest::UseLocale(locale);
        bingotest::MessageScript messages;
        TNumberEdit e;
        // The settings come before the text, because several of them rewrite it.
        setup(e);
        e.setText(Localized(initial));
        place(e, selStart, selLength);
        // The edit is neither shown nor focused. The events go straight to it, so no display
        // server is involved.
        type(&e, Localized(keys));
        QCOMPARE(e.text(), Localized(text));
        COMPARE_LD(e.Value(), value);
        // The caret is checked in the rows that give one.
        if (caret >= 0)
            QCOMPARE(e.cursorPosition(), caret);
        QCOMPARE(messages.Errors().isEmpty(), !error);
    }

    void errorTextOfTyping()
    {
        bingotest::MessageScript messages;
        TNumberEdit e;
        e.SetNumberType(ntHex);
        QSignalSpy spy(&e, &TNumberEdit::OnChange);
        // Each of the first eight digits changes a readable number and signals. The ninth leaves
        // the 32-bit range and is reported instead.
        type(&e, QStringLiteral("123456789"));
        QCOMPARE(spy.count(), 8);   // none for the failing change
        QCOMPARE(messages.Errors(), QStringList{QStringLiteral("'$0123456789' は整数ではありません.")});
    }

    void multiCharacterKeyEvent()
    {
        TNumberEdit e;
        // The start text "0" is removed first, since it would otherwise stand in the result.
        e.setText(QString());
        // One event may bring several characters, and each is checked by itself: the "a" and the
        // second point go, and "1.23" remains.
        QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_unknown, QStringLiteral("1a.2.3"), Qt::NoModifier);
        QCOMPARE(e.text(), QStringLiteral("1.23"));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Action>("setup");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("text");
        const auto rows = [](const char* name, Action setup, const char* initial, int selStart, int selLength,
                             const char* clip, const char* text) {
            AddLocaleRows(name, setup, QString::fromUtf8(initial), selStart, selLength, QString::fromUtf8(clip),
                          QString::fromUtf8(text));
        };
        const Action dec = noSetup();
        rows("groups dropped", dec, "", 0, 0, "1,234.5", "1234.5");
        rows("sign at the start", dec, "34", 0, 0, "-12", "-1234");
        // A sign counts only at the start of the text. Behind the 3 it is dropped and the digits
        // go in: "3", "12", "4".
        rows("sign inside dropped", dec, "34", 1, 0, "-12", "3124");
        // The text already has a separator, so "5.5" gives up its own and "55" is added.
        rows("second separator dropped", dec, "1.2", -1, 0, "5.5", "1.255");
        // Nothing may stand before the sign, so the whole clip is dropped.
        rows("in front of a sign", dec, "-5", 0, 0, "7", "-5");
        // Nothing of the clip survives, yet the selected 2 is deleted, as if an empty text had
        // been pasted.
        rows("letter over a selection", dec, "123", 1, 1, "x", "13");
        // The first minus is taken, the second and the trailing plus are not.
        rows("one sign only", dec, "", 0, 0, "--5+", "-5");
        // The old sign is part of the selection and goes with it, so the new one is free to lead.
        rows("sign over a selected sign", dec, "-5", 0, 2, "+7", "+7");
        rows("outside Latin-1 dropped", dec, "", 0, 0, "１2あ3€", "23");
        // The comma is the group separator here, so it is dropped and "1,5" becomes 15, not 1.5.
        rows("separator of the locale only", dec, "", 0, 0, "1,5", "15");
        // MaxIntLength stops typed digits, but a paste may go beyond it.
        rows("integer length not applied", [](TNumberEdit& e) { e.SetMaxIntLength(2); }, "", 0, 0, "12345",
             "12345");
        rows("regrouped", [](TNumberEdit& e) { e.SetComma(true); }, "", 0, 0, "1234567", "1,234,567");
        // The x is no hex digit and goes. The leading 0 stays, so the text is "01F".
        rows("hex", [](TNumberEdit& e) { e.SetNumberType(ntHex); }, "", 0, 0, "0x1F", "01F");
        rows("hex drops signs", [](TNumberEdit& e) { e.SetNumberType(ntHex); }, "", 0, 0, "-1.F", "1F");
    }
    void paste()
    {
        QFETCH(QString, locale);
        QFETCH(Action, setup);
        QFETCH(QString, initial);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, clip);
        QFETCH(QString, text);
        bingotest::UseLocale(locale);
        TNumberEdit e;
        setup(e);
        e.setText(Localized(initial));
        place(e, selStart, selLength);
        setClipboard(Localized(clip));
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.text(), Localized(text));
    }

    void pasteRoutes_data()
    {
        QTest::addColumn<QString>("route");
        for (const char* r : {"ctrl+v", "shift+insert", "context menu", "middle button"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void pasteRoutes()
    {
        QFETCH(QString, route);
        bingotest::MessageScript messages;
        Form f;
        QVERIFY(f.focusEdit());
        TNumberEdit& e = *f.edit;
        e.setText(QStringLiteral("5"));
        e.setCursorPosition(1);
        // The spy starts after the text is set, so the signals it counts come from the routes
        // below.
        QSignalSpy spy(&e, &TNumberEdit::OnChange);
        if (route == u"ctrl+v") {
            setClipboard(QStringLiteral("1a-2"));
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        } else if (route == u"shift+insert") {
            setClipboard(QStringLiteral("1a-2"));
            QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (route == u"context menu") {
            // Each action of the edit's own menu in turn, from the same start: none inserts the
            // clipboard as it is, and the one that pastes filters it.
            setClipboard(QStringLiteral("1a-2"));
            // Opens the menu by a context menu event, triggers the action at this index if it is
            // enabled, and returns how many there are. The unique pointer deletes the menu at the
            // end, so the next call does not find an old one among the edit's children.
            const auto triggerFromMenu = [&e](qsizetype i) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), e.mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(&e, &event);
                std::unique_ptr<QMenu> menu(e.findChild<QMenu*>());
                const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
                if (i < actions.size() && actions[i]->isEnabled())
                    actions[i]->trigger();
                return actions.size();
            };
            qsizetype pasting = -1;
            // The count is known only once a menu has been opened, so it starts at 1 to let the
            // first round run. With no menu it becomes 0, the loop ends and pasting stays -1.
            for (qsizetype i = 0, count = 1; i < count; ++i) {
                e.setText(QStringLiteral("5"));
                e.setCursorPosition(1);
                count = triggerFromMenu(i);
                QVERIFY2(e.text() != QStringLiteral("51a-2"), "a menu action pastes unfiltered");
                if (e.text() == QStringLiteral("512"))
                    pasting = i;
            }
            QVERIFY2(pasting >= 0, "no menu action pastes");
            // The search has pasted already. The start is restored and the spy cleared, so that
            // one paste is counted by itself.
            e.setText(QStringLiteral("5"));
            e.setCursorPosition(1);
            spy.clear();
            triggerFromMenu(pasting);
        } else {
            if (!QApplication::clipboard()->supportsSelection())
                QSKIP("no selection clipboard here (tst_controls_numberedit_x11 runs this on Xvfb)");
            setClipboard(QStringLiteral("1a-2"), QClipboard::Selection);
            // The press puts the caret where the button is: at the end, after the 5.
            QTest::mouseClick(&e, Qt::MiddleButton, Qt::NoModifier, QPoint(e.width() - 3, e.height() / 2));
        }
        QCOMPARE(e.text(), QStringLiteral("512"));
        // A paste is one change, however many characters it brings.
        QCOMPARE(spy.count(), 1);
    }

    void pasteWithoutText()
    {
        TNumberEdit e;
        e.setText(QStringLiteral("123"));
        e.setSelection(1, 1);
        // The clipboard takes ownership in setMimeData, so the test does not delete it.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.text(), QStringLiteral("123"));
        // A clip without text leaves even the selection alone. Text whose characters are all
        // dropped would delete it.
        QCOMPARE(e.selectedText(), QStringLiteral("2"));
    }

    void pasteRefusedByFullIntegerPart()
    {
        TNumberEdit e;
        e.SetMaxIntLength(3);
        e.setText(QStringLiteral("123"));
        e.setCursorPosition(0);
        setClipboard(QStringLiteral("9"));
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);   // the Ctrl+V key itself is refused
        QCOMPARE(e.text(), QStringLiteral("123"));
        QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier); // no key character: pasted
        QCOMPARE(e.text(), QStringLiteral("9123"));
    }

    void hugePaste_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("error");
        // 1 << 20 is 1048576 characters, far more than any number the edit can read.
        const int size = 1 << 20;
        QTest::newRow("digits") << QString(size, u'7') << true;
        QTest::newRow("digits with a separator") << QString(size / 2, u'1') + u'.' + QString(size / 2, u'2') << true;
        QTest::newRow("letters") << QString(size, u'x') << false;
        QTest::newRow("outside Latin-1") << QString(size, QChar(0x3042)) << false;
    }
    void hugePaste()
    {
        QFETCH(QString, clip);
        QFETCH(bool, error);
        bingotest::MessageScript messages;
        TNumberEdit e;
        e.SetValue(42);
        // The digits go in before the 42, so the whole text becomes one unreadable number.
        e.setCursorPosition(0);
        setClipboard(clip);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        // An unreadable paste keeps the last good value, and the other clips leave nothing to
        // insert.
        COMPARE_LD(e.Value(), 42.0L);
        // The paste is read once as a whole, so there is one report and not one for each
        // character.
        QCOMPARE(messages.Errors().size(), error ? 1 : 0);
        if (!error)
            QCOMPARE(e.text(), QStringLiteral("42"));
    }

    void dropAndInputMethodRefused()
    {
        TNumberEdit e;
        e.setText(QStringLiteral("5"));
        QMimeData data;
        data.setText(QStringLiteral("abc"));
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt would not deliver a drop after a refused entry. It is sent directly here, so the edit
        // has to ignore the drop itself.
        QApplication::sendEvent(&e, &drop);
        QInputMethodEvent im;
        // Committed text does not come as key events and would otherwise get past the check of the
        // keys.
        im.setCommitString(QStringLiteral("xyz"));
        QApplication::sendEvent(&e, &im);
        QCOMPARE(e.text(), QStringLiteral("5"));
    }

    // What the platform's input method asks of the focus object before it takes a key.
    void inputMethodOffWhileFocused()
    {
        // Asks whatever object has the focus, as no widget is named. The same helper can so
        // question both controls of the form.
        const auto enabled = [](Qt::InputMethodQueries queries) {
            QInputMethodQueryEvent query(queries);
            QApplication::sendEvent(QGuiApplication::focusObject(), &query);
            return query.value(Qt::ImEnabled);
        };
        Form f;
        QVERIFY(f.focusEdit());
        QCOMPARE(QGuiApplication::focusObject(), f.edit);
        QCOMPARE(enabled(Qt::ImEnabled), QVariant(false));
        // The answer must also be false when it is one of many asked together.
        QCOMPARE(enabled(Qt::ImQueryAll), QVariant(false));
        QVERIFY(f.leave());
        // The plain line edit still answers true, which shows that the false came from the number
        // edit and not from the platform.
        QCOMPARE(enabled(Qt::ImEnabled), QVariant(true));
    }

    void focusEnter_data()
    {
        QTest::addColumn<bool>("autoSelect");
        QTest::newRow("auto select") << true;
        QTest::newRow("caret at the end") << false;
    }
    void focusEnter()
    {
        QFETCH(bool, autoSelect);
        Form f;
        f.edit->SetAutoSelect(autoSelect);
        f.edit->SetValue(1234);
        // The caret starts away from the end, so its place after entering is the work of the focus
        // event.
        f.edit->setCursorPosition(1);
        QSignalSpy enter(f.edit, &TNumberEdit::OnEnter);
        QVERIFY(f.focusEdit());
        QCOMPARE(enter.count(), 1);
        QCOMPARE(f.edit->selectedText(), autoSelect ? QStringLiteral("1234") : QString());
        // Selecting everything leaves the caret behind the last digit, so both rows end at 4.
        QCOMPARE(f.edit->cursorPosition(), 4);
    }

    void focusLeave_data()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<long double>("value");
        QTest::addColumn<bool>("modified");
        // The lambda keeps only the pointer. The callers pass string literals, which are still
        // there when the row runs.
        const auto keys = [](const char* k) { return Action([k](TNumberEdit& e) { type(&e, QString::fromUtf8(k)); }); };
        QTest::newRow("above the limit") << Action(nedtMaxSettings) << keys("150") << QStringLiteral("99") << 99.0L
                                         << true;
        // Entering the edit has selected the 72, so one backspace clears it. The empty text would
        // be 0, and leaving lifts it to the minimum of 1.
        QTest::newRow("cleared") << Action(nedtMaxSettings) << keys("\b") << QStringLiteral("1") << 1.0L << true;
        // A lone sign is tidied into the text of 0, which does not count as modified. With zero
        // hidden, the next row gets an empty text.
        QTest::newRow("lone minus") << noSetup() << Action([](TNumberEdit& e) { type(&e, QStringLiteral("-")); })
                                    << QStringLiteral("0") << 0.0L << false;
        QTest::newRow("lone minus, zero hidden") << Action(nedtNoSettings) << keys("-") << QString() << 0.0L << false;
        QTest::newRow("rounded") << Action([](TNumberEdit& e) { e.SetFigure(2); e.SetRoundMode(rmRound); })
                                 << keys("1.239") << QStringLiteral("1.24") << 1.24L << true;
        QTest::newRow("grouped and fixed") << Action([](TNumberEdit& e) {
            e.SetComma(true);
            e.SetFigure(2);
            e.SetFixed(true);
        }) << keys("12345") << QStringLiteral("12,345.00") << 12345.0L << true;
        // The value has changed to 31, yet Modified stays false: typed digits and deletions set it
        // in these rows, a paste does not.
        QTest::newRow("paste only") << noSetup() << Action([](TNumberEdit& e) {
            setClipboard(QStringLiteral("31"));
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        }) << QStringLiteral("31") << 31.0L << false;
        // Placing the caret drops the selection made on entering. Otherwise the minus would
        // replace the 5 instead of changing its sign.
        QTest::newRow("sign key only") << Action([](TNumberEdit& e) { e.SetValue(5); }) << Action([](TNumberEdit& e) {
            e.setCursorPosition(1);
            type(&e, QStringLiteral("-"));
        }) << QStringLiteral("-5") << -5.0L << false;
    }
    void focusLeave()
    {
        QFETCH(Action, setup);
        QFETCH(Action, input);
        QFETCH(QString, text);
        QFETCH(long double, value);
        QFETCH(bool, modified);
        Form f;
        setup(*f.edit);
        QVERIFY(f.focusEdit());
        input(*f.edit);
        // Both spies start after the input, so they record only what leaving does.
        QSignalSpy change(f.edit, &TNumberEdit::OnChange);
        QSignalSpy exit(f.edit, &TNumberEdit::OnExit);
        QVERIFY(f.leave());
        QCOMPARE(f.edit->text(), text);
        COMPARE_LD(f.edit->Value(), value);
        QCOMPARE(f.edit->Modified(), modified);
        // Leaving may rewrite the text, such as "150" to "99", and must do so without signalling a
        // change.
        QCOMPARE(change.count(), 0);
        QCOMPARE(exit.count(), 1);
    }

    void focusLeaveError()
    {
        // Declared before the form, so it is still there when the form is taken down.
        bingotest::MessageScript messages;
        Form f;
        f.edit->SetNumberType(ntHex);
        QVERIFY(f.focusEdit());
        type(f.edit, QStringLiteral("123456789"));
        QSignalSpy exit(f.edit, &TNumberEdit::OnExit);
        // The error does not hold the focus back: the other control still receives it.
        QVERIFY(f.leave());
        QCOMPARE(messages.Errors().size(), 2);   // once while typing, once on leaving
        QCOMPARE(f.edit->text(), QStringLiteral("123456789"));
        COMPARE_LD(f.edit->Value(), 0x12345678);
        // An unreadable number keeps its text and its last good value, and OnExit is not raised.
        QCOMPARE(exit.count(), 0);
        // The guard was released: typing goes on being read.
        QVERIFY(f.focusEdit());
        // Text set by the program is read just as typed text is, so the value follows at once.
        f.edit->setText(QStringLiteral("AB"));
        COMPARE_LD(f.edit->Value(), 0xAB);
    }
};

BINGO_TEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
