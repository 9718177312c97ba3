// The roster file: first start, reload, the editor's load and save, and hostile files.

#include "app/CommonU.h"
#include "platform/core/Exception.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RosterBytes.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopedValueRollback>
#include <QTest>

#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using bingotest::rosterBytes;
using bingotest::rosterFolder;
using bingotest::writeRoster;
using platform::TEncoding;

// Runs the roster's start-up, reload and editor routines against real files and compares the
// returned names, the error texts and the bytes left on disk. init() clears the data folder first,
// so a test writes the file it needs or lets RosterStartup create the default one. Start-up also
// settles app::gDataFolder, which reload and the editor routines depend on, so tests of those call
// it first. Failures are expected as typed exceptions, followed by checks that the files stayed as
// they were. The metatype declaration lets an encoding travel through a test data column.
Q_DECLARE_METATYPE(platform::TEncoding)

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A roster of `count` members, one line each, in the system code page.
QByteArray bigRoster(int count)
{
    QByteArray bytes;
    // Twelve bytes cover a four-byte name, six digits and the break. Seven-digit numbers need 13,
    // so this is an estimate and the array may still grow.
    bytes.reserve(qsizetype(count) * 12);
    for (int i = 0; i < count; ++i)
        bytes += "\x89\xef\x88\xf5" + QByteArray::number(i) + "\r\n";   // 会員<i>
    return bytes;
}

// The roster file's folder made read-only by a bind mount onto itself (permission bits do not
// stop root); undone when it goes out of scope.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path))
    {
        // Linux takes two steps here: a plain bind does not apply the read-only flag, so the
        // folder is bound first and then remounted read-only. Without the bind there is no mount
        // of its own to change, so the second step is skipped.
        mounted_ = mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_)
            readOnly_ = mount(nullptr, path_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        // Tests mounted_ and not readOnly_, so a bind whose read-only remount failed is undone
        // too.
        if (mounted_)
            umount(path_.constData());
    }
    bool ok() const { return readOnly_; }

private:
    QByteArray path_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

} // namespace

class TestRoster : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files of the one before.
    void init()
    {
        QDir(rosterFolder()).removeRecursively();
        // removeRecursively() handles a folder; this removes a plain file standing at the same
        // path, as aFileInPlaceOfTheDataFolderIsReportedOnWrite leaves one.
        QFile::remove(rosterFolder());
    }

    void firstStartCreatesTheDefaultRoster()
    {
        // The stale entry shows that start-up replaces the list's contents and does not append to
        // them.
        QStringList Fsl{QStringLiteral("stale")};
        app::RosterStartup(Fsl);
        QCOMPARE(app::gDataFolder, rosterFolder());
        QCOMPARE(Fsl, QStringList{QStringLiteral("幹事")});
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());

        // The second start loads it and leaves it as it is.
        QStringList again;
        app::RosterStartup(again);
        QCOMPARE(again, QStringList{QStringLiteral("幹事")});
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
    }

    void startupLoadsFilesAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("roster");
        QTest::newRow("utf-8 with mark") << bingotest::KanjiBytes(TEncoding::UTF8) + "\r\nA" << QStringList{"幹事", "A"};
        QTest::newRow("utf-16le with mark") << bingotest::KanjiBytes(TEncoding::UTF16LE) + hex("0a00") << QStringList{"幹事"};
        // CR, LF and CRLF each end one entry: A, B, an empty one, " C " with its blanks kept, and
        // another empty one. The final break closes the fifth entry and does not open a sixth.
        QTest::newRow("lone breaks, blanks, empty lines") << QByteArray("A\rB\n\r\n C \r\n\r\n")
                                                         << QStringList{"A", "B", "", " C ", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("mark alone") << hex("efbbbf") << QStringList();
        // These three bytes are one kanji in UTF-8. Without a mark they are read as cp932, where
        // e5b9 is one character and b9 a half-width katakana, so two characters come out.
        QTest::newRow("utf-8 without mark is cp932") << hex("e5b9b9") << QStringList{"蟷ｹ"};
    }
    void startupLoadsFilesAsTheyAre()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, roster);
        writeRoster(bytes);
        QStringList Fsl;
        app::RosterStartup(Fsl);
        QCOMPARE(Fsl, roster);
        QCOMPARE(rosterBytes(), bytes);
    }

    void invalidUtf8FailsWithTheMappingError()
    {
        // A UTF-8 mark, the letter A, then c3, which opens a two-byte sequence that never gets its
        // second byte.
        writeRoster(hex("efbbbf41c3"));
        QStringList Fsl;
        const QString message = bingotest::ErrorOf<platform::EncodingError>([&] {
            app::RosterStartup(Fsl);
        });
        QCOMPARE(message, QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
        // The valid A ahead of the broken sequence must not reach the list either: a file that
        // fails to decode gives no partial roster.
        QVERIFY(Fsl.isEmpty());
        QCOMPARE(rosterBytes(), hex("efbbbf41c3"));
    }

    void reloadOfADeletedFileFailsAndEmptiesTheRoster()
    {
        QStringList Fsl;
        // Start-up creates the file and fills the list with one name, so the empty list at the end
        // is the work of the failed reload.
        app::RosterStartup(Fsl);
        QVERIFY(QFile::remove(bingotest::RosterPath()));
        const QString message = bingotest::ErrorOf<platform::FileOpenError>([&] {
            app::RosterReload(Fsl);
        });
        QVERIFY2(message.startsWith(QStringLiteral("ファイル %1 は開けません。 ").arg(bingotest::RosterPath())),
                 qPrintable(message));
        QVERIFY(Fsl.isEmpty());
    }

    // Before start-up has settled the data folder the roster path would name a file at the root.
    void anUnsetDataFolderIsRefused_data()
    {
        QTest::addColumn<int>("routine");
        QTest::newRow("reload") << 0;
        QTest::newRow("editor load") << 1;
        QTest::newRow("editor save") << 2;
    }
    void anUnsetDataFolderIsRefused()
    {
        QFETCH(int, routine);
        QStringList Fsl;
        app::RosterStartup(Fsl);
        // Restores the folder start-up settled when the function ends, also when a failing check
        // returns early, so later tests do not inherit the empty path.
        const QScopedValueRollback<QString> unset(app::gDataFolder, QString());
        // The state before is compared with the state after, so a file that already stood at the
        // root does not fail the test.
        const bool atRootBefore = QFileInfo::exists(QStringLiteral("/BINGO.txt"));
        const QString message = bingotest::ErrorOf<platform::PathError>([&] {
            TEncoding found = TEncoding::UTF8;
            if (routine == 0)
                app::RosterReload(Fsl);
            else if (routine == 1)
                app::EditorLoad(found);
            else
                app::EditorSave(QStringLiteral("A\r\n"), TEncoding::SystemCodePage);
        });
        QCOMPARE(message, QStringLiteral("ユーザーのデータフォルダが見つかりません"));
        // Reload is the one routine of the three that is handed the list; for the editor's two it
        // still holds the names from start-up.
        if (routine == 0)
            QVERIFY(Fsl.isEmpty());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/BINGO.txt")), atRootBefore);
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
    }

    void aFolderInPlaceOfTheRosterLosesNothing()
    {
        // Creates a folder under the roster file's own name. Start-up must then fail with the
        // create error and leave that folder standing.
        QVERIFY(QDir().mkpath(bingotest::RosterPath()));
        QStringList Fsl;
        const QString message = bingotest::ErrorOf<platform::FileCreateError>([&] {
            app::RosterStartup(Fsl);
        });
        QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(bingotest::RosterPath())),
                 qPrintable(message));
        QVERIFY(QFileInfo(bingotest::RosterPath()).isDir());
    }

    void aFileInPlaceOfTheDataFolderIsReportedOnWrite()
    {
        // Makes the parent folder alone, because the data folder's own name is about to be taken
        // by a plain file.
        QDir().mkpath(QFileInfo(rosterFolder()).path());
        QFile f(rosterFolder());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        QStringList Fsl;
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, app::RosterStartup(Fsl));
        QFile kept(rosterFolder());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }

    void editorRoundTripsTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << bingotest::DefaultRosterBytes() << TEncoding::SystemCodePage << QStringLiteral("幹事\r\n");
        QTest::newRow("utf-8 with mark") << bingotest::KanjiBytes(TEncoding::UTF8) + "\r\n" << TEncoding::UTF8 << QStringLiteral("幹事\r\n");
        // With no break at the end of the file, the loaded text has none, and saving must not add
        // one, or the bytes would differ.
        QTest::newRow("utf-16be") << bingotest::KanjiBytes(TEncoding::UTF16BE) << TEncoding::UTF16BE << QStringLiteral("幹事");
        QTest::newRow("no final break") << QByteArray("A\r\nB") << TEncoding::SystemCodePage << QStringLiteral("A\r\nB");
    }
    void editorRoundTripsTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TEncoding, encoding);
        QFETCH(QString, text);
        QStringList Fsl;
        // Settles the data folder that EditorLoad and EditorSave need. The default roster it
        // creates is then overwritten with the row's bytes.
        app::RosterStartup(Fsl);
        writeRoster(bytes);
        TEncoding found = TEncoding::SystemCodePage;
        const QString loaded = app::EditorLoad(found);
        QCOMPARE(loaded, text);
        QCOMPARE(found, encoding);
        // Saving with the encoding the load reported must give back the same bytes, including the
        // mark at the front of the Unicode rows.
        app::EditorSave(loaded, found);
        QCOMPARE(rosterBytes(), bytes);
    }

    void editorLoadMakesEveryBreakCrLf()
    {
        QStringList Fsl;
        app::RosterStartup(Fsl);
        // LF followed by CR counts as two breaks, not one, so C is followed by an empty line in
        // the expected text.
        writeRoster("A\rB\nC\n\r");
        // Starts at a value the file does not have, so the check below passes only if the load
        // sets it.
        TEncoding found = TEncoding::UTF8;
        QCOMPARE(app::EditorLoad(found), QStringLiteral("A\r\nB\r\nC\r\n\r\n"));
        QCOMPARE(found, TEncoding::SystemCodePage);
    }

    void editorSaveRecreatesADeletedFile()
    {
        QStringList Fsl;
        app::RosterStartup(Fsl);
        QFile::remove(bingotest::RosterPath());
        TEncoding found = TEncoding::SystemCodePage;
        // A failed load leaves the caller's encoding untouched, so it can still be used for the
        // save that recreates the file.
        QVERIFY_THROWS_EXCEPTION(platform::FileOpenError, app::EditorLoad(found));
        QCOMPARE(found, TEncoding::SystemCodePage);
        app::EditorSave(QStringLiteral("新人\r\n"), found);
        QCOMPARE(rosterBytes(), QByteArray::fromHex("9056906c0d0a"));
    }

    // Hostile files that read: the roster is what they hold, and neither the start nor a reload
    // writes to them.
    void hostileFilesLoadAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("last");
        // The length of 7 cuts the literal after its last CR. The bytes are A NUL B CRLF, then NUL
        // CR, so there are two entries and the last is a single NUL character.
        QTest::newRow("NUL bytes") << QByteArray("A\0B\r\n\0\r\n", 7) << 2 << QStringLiteral("\0");
        QTest::newRow("CR-only breaks") << QByteArray("A\rB\rC\r") << 3 << QStringLiteral("C");
        QTest::newRow("one line of 1 MB") << QByteArray(1 << 20, 'x') << 1 << QString(1 << 20, u'x');
        // 1,600,000 lines of 7 to 13 bytes come to about 19.7 MB. Numbering starts at 0, so the
        // last member is 1599999.
        QTest::newRow("20 MB") << bigRoster(1600000) << 1600000 << QStringLiteral("会員1599999");
    }
    void hostileFilesLoadAsTheyAre()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(QString, last);
        writeRoster(bytes);
        QStringList Fsl;
        app::RosterStartup(Fsl);
        QCOMPARE(Fsl.size(), entries);
        QCOMPARE(Fsl.last(), last);
        app::RosterReload(Fsl);
        QCOMPARE(Fsl.size(), entries);
        QVERIFY(rosterBytes() == bytes);
    }

    // Links in place of the roster file: a dangling link is followed and its target created
    // with the default roster (the link stays); a link to itself holds nothing to lose and is
    // replaced by the default roster.
    void linksInPlaceOfTheRoster()
    {
        QDir().mkpath(rosterFolder());
        const QString target = rosterFolder() + QStringLiteral("/elsewhere.txt");
        // A symbolic link may name a target that does not exist yet, which makes this one dangle
        // until start-up writes through it.
        QVERIFY(QFile::link(target, bingotest::RosterPath()));
        QStringList Fsl;
        app::RosterStartup(Fsl);
        QCOMPARE(Fsl, QStringList{QStringLiteral("幹事")});
        QVERIFY(QFileInfo(bingotest::RosterPath()).isSymLink());
        QFile created(target);
        QVERIFY(created.open(QIODevice::ReadOnly));
        QCOMPARE(created.readAll(), bingotest::DefaultRosterBytes());

        QVERIFY(QFile::remove(bingotest::RosterPath()));
        // Removing the link leaves its target in place, so the target is deleted separately before
        // the second case.
        QVERIFY(QFile::remove(target));
        // A link naming itself can never be resolved, so opening it fails and there is no target
        // to create.
        QVERIFY(QFile::link(bingotest::RosterPath(), bingotest::RosterPath()));
        app::RosterStartup(Fsl);
        QCOMPARE(Fsl, QStringList{QStringLiteral("幹事")});
        QVERIFY(!QFileInfo(bingotest::RosterPath()).isSymLink());
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
    }

    // A folder that cannot be written: the roster still loads, the editor's save and a first
    // start fail with the create error, and nothing in the folder changes.
    void aReadOnlyFolderLosesNothing()
    {
        writeRoster("A\r\nB\r\n");
        {
            // The inner block ends this mount before the roster is deleted below; while it lasts,
            // that removal would fail. QSKIP returns from the function, and the destructor then
            // undoes a bind that did succeed.
            ReadOnlyFolder readOnly(rosterFolder());
            if (!readOnly.ok())
                QSKIP("no bind mount here (needs root)");
            QStringList Fsl;
            app::RosterStartup(Fsl);
            QCOMPARE(Fsl, (QStringList{"A", "B"}));
            QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, app::EditorSave(QStringLiteral("C\r\n"), TEncoding::UTF8));
            QCOMPARE(rosterBytes(), QByteArray("A\r\nB\r\n"));
            // Hidden entries are listed too, so a temporary file left by the failed save would
            // show up here.
            QCOMPARE(QDir(rosterFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                     QStringList{QStringLiteral("BINGO.txt")});
        }
        QVERIFY(QFile::remove(bingotest::RosterPath()));
        ReadOnlyFolder readOnly(rosterFolder());
        QStringList Fsl;
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, app::RosterStartup(Fsl));
        QVERIFY(QDir(rosterFolder()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
    }

    // Without a data folder of the user's, start-up says so and writes nothing anywhere: not at
    // the root (where Qt puts an unset HOME), not under the working folder.
    void noDataFolderNoFile_data()
    {
        QTest::addColumn<QByteArray>("home");          // "-": unset
        QTest::addColumn<QByteArray>("dataHome");
        QTest::newRow("both unset") << QByteArray("-") << QByteArray("-");
        QTest::newRow("both empty") << QByteArray("") << QByteArray("");
        QTest::newRow("home unset, data folder relative") << QByteArray("-") << QByteArray("share");
        // The marker <home> stands for the real HOME. Even with that usable, a relative
        // XDG_DATA_HOME is expected to end in the error and not in a fallback to the home folder.
        QTest::newRow("data folder relative") << QByteArray("<home>") << QByteArray("share");
        QTest::newRow("home relative") << QByteArray("home") << QByteArray("-");
    }
    void noDataFolderNoFile()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, dataHome);
        QTemporaryDir work;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        const QString oldFolder = QDir::currentPath();
        const auto set = [](const char* name, const QByteArray& value) {
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("HOME", home == "<home>" ? oldHome : home);
        set("XDG_DATA_HOME", dataHome);
        // An empty temporary folder becomes the working folder, so a relative data path would
        // create its files there, where the listing at the end finds them.
        QVERIFY(QDir::setCurrent(work.path()));
        const bool atRootBefore = QFileInfo::exists(QStringLiteral("/.local/share/BINGO"));
        QString message;
        QStringList Fsl{QStringLiteral("stale")};
        try {
            app::RosterStartup(Fsl);
        } catch (const platform::PathError& e) {
            // The text is kept and compared after the environment is restored, because a failing
            // QCOMPARE returns at once and would skip the restore. If nothing is thrown, it stays
            // empty and the comparison fails.
            message = e.Message();
        }
        QDir::setCurrent(oldFolder);
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldDataHome);
        QCOMPARE(message, QStringLiteral("ユーザーのデータフォルダが見つかりません"));
        QVERIFY(Fsl.isEmpty());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/.local/share/BINGO")), atRootBefore);
        QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(rosterFolder()));
    }

    // What is not a regular file in place of the roster at start-up is neither read nor
    // replaced by the default roster (a link to /dev/null would have replaced the system's).
    void aRosterThatIsNoFileIsLeftAlone_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a device") << true;
    }
    void aRosterThatIsNoFileIsLeftAlone()
    {
        QFETCH(bool, device);
        QDir().mkpath(rosterFolder());
        const QString thing = rosterFolder() + QStringLiteral("/thing");
        const QByteArray path = QFile::encodeName(bingotest::RosterPath());
        if (device) {
            // Makes a private node with the null device's numbers, so a start-up that replaced the
            // link's target would hit this node and not the system's. Creating device nodes needs
            // privileges, hence the skip.
            if (::mknod(QFile::encodeName(thing).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("no device node can be made here (not root)");
            // The relative target is resolved from the link's own folder, so it means the node
            // just made beside it.
            QCOMPARE(::symlink("thing", path.constData()), 0);
        } else {
            // Opening a FIFO for reading normally blocks until a writer appears, so start-up has
            // to recognise it without a plain open, or this test would hang.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        }
        QStringList Fsl;
        const QString created = bingotest::ErrorOf<platform::FileCreateError>([&] {
            app::RosterStartup(Fsl);
        });
        QVERIFY2(created.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(bingotest::RosterPath())),
                 qPrintable(created));
        struct stat st;
        // stat() follows links, so the device row sees the node behind the link; whether the link
        // itself survived is checked separately through isSymLink().
        QCOMPARE(::stat(path.constData(), &st), 0);
        QVERIFY(device ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
        QCOMPARE(QFileInfo(bingotest::RosterPath()).isSymLink(), device);
        const QString opened = bingotest::ErrorOf<platform::FileOpenError>([&] {
            app::RosterReload(Fsl);
        });
        QVERIFY2(opened.startsWith(QStringLiteral("ファイル %1 は開けません。 ").arg(bingotest::RosterPath())),
                 qPrintable(opened));
        QVERIFY(Fsl.isEmpty());
        // QDir lists FIFOs and device nodes only when System is given. The device row has the link
        // and its node, two entries; the FIFO row has one.
        QCOMPARE(QDir(rosterFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System).size(),
                 device ? 2 : 1);
    }
};

BINGO_TEST_MAIN(TestRoster)
#include "tst_roster.moc"
