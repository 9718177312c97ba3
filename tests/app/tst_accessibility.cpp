// What a screen reader gets through Qt's accessibility: the names of the controls of the three
// windows, the big display following the number it shows, and the board cells telling called
// numbers from uncalled ones. The interfaces answer offscreen as they do under a reader; change
// events do not: Qt 6.4 sends them only while the platform's accessibility is active, and the
// offscreen platform's switch is not public.

#include "app/Startup.h"
#include "controls/WakuLabel.h"
#include "tests/support/Controls.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ThreeWindows.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <memory>

using namespace bingotest;

namespace {

QString nameOf(QObject* object)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(object);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The interface of the object named `name` in the accessible tree below `root`.
QAccessibleInterface* findInTree(QAccessibleInterface* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->object() && root->object()->objectName() == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = findInTree(root->child(i), name))
            return found;
    }
    return nullptr;
}

// Interfaces below `root` of the kinds a reader announces by name, that have none.
void collectUnnamed(QAccessibleInterface* root, QStringList& unnamed)
{
    static const QList<QAccessible::Role> named{QAccessible::Button, QAccessible::EditableText,
                                                QAccessible::StaticText, QAccessible::MenuItem,
                                                QAccessible::CheckBox, QAccessible::RadioButton,
                                                QAccessible::ComboBox, QAccessible::SpinBox};
    if (!root)
        return;
    if (named.contains(root->role()) && root->text(QAccessible::Name).isEmpty())
        unnamed << (root->object() ? root->object()->objectName() : QStringLiteral("<no object>"));
    for (int i = 0; i < root->childCount(); ++i)
        collectUnnamed(root->child(i), unnamed);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<ThreeWindows> windows;

    QWidget* open(const QString& window) { return windows->open(window); }

private slots:
    void initTestCase() { app::PrepareApplication(); }
    void init() { windows = std::make_unique<ThreeWindows>(); }
    void cleanup() { windows.reset(); }

    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        const auto row = [](const char* window, const char* control, const QString& name, const QString& value = {}) {
            QTest::addRow("%s %s", window, control) << QString::fromLatin1(window) << QString::fromLatin1(control) << name << value;
        };
        row("main", "N1", QStringLiteral("チャンスイベント設定"));
        row("main", "ShadowLabel4", QStringLiteral("ＴＯＲＡＭＵ"));
        row("main", "nedtMax", QStringLiteral("最大値"), QStringLiteral("12"));
        row("main", "BitBtn3", QStringLiteral("開　始"));
        row("main", "nedtPar", QStringLiteral("さじ加減"), QStringLiteral("15"));
        row("main", "Label3", QStringLiteral("％"));
        row("main", "BitBtn4", QStringLiteral("終　了"));
        row("main", "bbtnStart", QStringLiteral("スタート"));
        row("main", "bbtnEnd", QStringLiteral("ストップ"));
        row("chance", "lblMsg", QStringLiteral("幹事チャンス！"));
        row("chance", "Label1", QStringLiteral("お好きな番号をどうぞ！"));
        row("chance", "nedtNo", QStringLiteral("お好きな番号をどうぞ！"));
        row("chance", "btnOK", QStringLiteral("決定"));
        row("chance", "btnClear", QStringLiteral("クリア"));
        row("chance", "btn1", QStringLiteral("１"));
        row("chance", "btn0", QStringLiteral("0"));
        row("roster", "ShadowLabel4", QStringLiteral("チャンスイベント設定"));
        row("roster", "memBINGO", QStringLiteral("メンバー一覧"));
        row("roster", "Button1", QStringLiteral("登　録"));
    }
    void controlsAreNamed()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Found through the window's tree, as a reader walks it.
        QAccessibleInterface* i = findInTree(QAccessible::queryAccessibleInterface(open(window)), control);
        QVERIFY(i);
        QCOMPARE(i->text(QAccessible::Name), name);
        if (!value.isEmpty())
            QCOMPARE(i->text(QAccessible::Value), value);
    }

    void everyAnnouncedControlHasAName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("chance dialog") << QStringLiteral("chance");
        QTest::newRow("roster editor") << QStringLiteral("roster");
    }
    void everyAnnouncedControlHasAName()
    {
        QFETCH(QString, window);
        QStringList unnamed;
        QWidget* w = open(window);
        QVERIFY(w);
        collectUnnamed(QAccessible::queryAccessibleInterface(w), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    }

    void displayNameFollowsTheNumber()
    {
        QVERIFY(open(QStringLiteral("main")));
        MainWindowDriver* d = windows->main();
        controls::TWakuLabel* display = d->display();
        d->newGame(6);
        for (int draw = 0; draw < 3; ++draw) {
            QVERIFY(d->draw());
            QVERIFY(!display->Caption().isEmpty());
            QCOMPARE(nameOf(display), display->Caption());
        }
        // A new game clears the display, and its name with it.
        d->newGame(6);
        QCOMPARE(nameOf(display), QString());
    }

    void boardCellsTellCalledNumbers()
    {
        QVERIFY(open(QStringLiteral("main")));
        MainWindowDriver* d = windows->main();
        d->newGame(12);
        for (int draw = 0; draw < 4; ++draw)
            QVERIFY(d->draw());
        const std::vector<int> called = d->called();
        QCOMPARE(called.size(), std::size_t(4));
        for (int n = 1; n <= 12; ++n) {
            auto* cell = child<QObject>(d->window(), qPrintable(QStringLiteral("lblNo%1").arg(n, 2, 10, QChar(u'0'))));
            const bool isCalled = std::find(called.begin(), called.end(), n) != called.end();
            QCOMPARE(nameOf(cell), isCalled ? QStringLiteral("%1 (呼出済)").arg(n) : QString::number(n));
        }
        // The next game's board starts with every number uncalled again.
        d->newGame(12);
        QCOMPARE(nameOf(child<QObject>(d->window(), qPrintable(QStringLiteral("lblNo%1").arg(called.front(), 2, 10, QChar(u'0'))))),
                 QString::number(called.front()));
    }
};

BINGO_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
