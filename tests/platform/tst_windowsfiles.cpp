// The Windows side of the platform's files, on the real file system of a Wine prefix (or of
// Windows): the atomic replace, what is refused, the ANSI code page, the system's texts, the
// data folder.

#include "platform/core/CodePage.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Exception.h"
#include "platform/core/FileBytes.h"
#include "platform/core/FileEntries.h"
#include "platform/core/SystemError.h"
#include "platform/core/TextFile.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileContents.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using platform::TEncoding;

// QTest keeps the cells of a data table by their meta-type, so this lets entries_data() put an
// EntryKind in a column and entries() fetch it. The macro specialises a Qt template and therefore
// has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(platform::EntryKind)

using bingotest::readBytes;
using bingotest::writeBytes;

namespace {

// fromHex() skips characters that are not hex digits, so a typing slip in a row shortens or shifts
// the bytes instead of failing here.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The names come sorted, QDir's default, so the tests can compare them with a literal list written
// in name order.
QStringList namesIn(const QString& folder)
{
    // Hidden and System are asked for so that a temporary file left behind shows up even when it
    // carries those attributes.
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The path as Windows writes it, and the program's messages do.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// One character from U+3000 up is enough: kana and kanji lie above that point and Western letters
// far below it. It tells Japanese from English texts, not from Chinese or Korean ones.
bool isJapanese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

} // namespace

// The slots share no state: each one that writes does so in a QTemporaryDir of its own, so they
// can run in any order or alone. A slot named x_data fills the table and x runs once for each row.
// A failed QVERIFY or QCOMPARE returns from the slot at once, which matters wherever something
// must be closed or reset first.
class TestWindowsFiles : public QObject {
    Q_OBJECT
private slots:
    void replaceLeavesTheNewFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BINGO.txt");
        // The old content is the longer one, so a write over it without truncation would leave its
        // tail behind "new" and fail the comparison.
        writeBytes(path, "old content that is longer than the new one");
        int error = 0;
        QVERIFY(platform::ReplaceFileBytes(path, "new", error));
        QCOMPARE(readBytes(path), QByteArray("new"));
        // The exact listing, not just the content, shows that no temporary file stays beside the
        // result.
        QCOMPARE(namesIn(dir.path()), QStringList{"BINGO.txt"});
        // A file that was not there is made.
        QVERIFY(platform::ReplaceFileBytes(dir.filePath("BINGO.game"), "game", error));
        QCOMPARE(readBytes(dir.filePath("BINGO.game")), QByteArray("game"));
        QCOMPARE(namesIn(dir.path()), (QStringList{"BINGO.game", "BINGO.txt"}));
    }

    // The old file is never written in place: a reader that opened it before the save (sharing
    // the file for deletion, as the program's own reads do) still reads the old text whole.
    void replaceIsANewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BINGO.txt");
        writeBytes(path, "old text");
        // The handle is opened before the replace and stays open across it. Without
        // FILE_SHARE_DELETE Windows would refuse to move or delete the file under it, and the
        // replace would fail for that reason alone. The cast works because wchar_t has 16 bits on
        // Windows, and the temporary string lives until the call returns.
        const HANDLE reader = CreateFileW(reinterpret_cast<const wchar_t*>(native(path).utf16()), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(reader != INVALID_HANDLE_VALUE);
        int error = 0;
        const bool replaced = platform::ReplaceFileBytes(path, "new text", error);
        char buffer[32] = {};
        DWORD n = 0;
        const bool read = ReadFile(reader, buffer, sizeof buffer, &n, nullptr);
        // The handle is closed before the first check on the results: they are held in locals
        // until then, since a failing QVERIFY would return and leak it.
        CloseHandle(reader);
        QVERIFY2(replaced, qPrintable(platform::SystemErrorText(error)));
        QVERIFY(read);
        // Both texts are eight bytes long, so only the content can tell them apart. A write in
        // place would give "new text" through this handle too.
        QCOMPARE(QByteArray(buffer, int(n)), QByteArray("old text"));
        QCOMPARE(readBytes(path), QByteArray("new text"));
    }

    void failedReplaceKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BINGO.txt");
        writeBytes(path, "old");
        // A read-only file is one Windows keeps from being replaced.
        QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t*>(native(path).utf16()), FILE_ATTRIBUTE_READONLY));
        int error = 0;
        QVERIFY(!platform::ReplaceFileBytes(path, "new", error));
        // The error is a Windows error code, which SystemErrorText() can put into words, not a C
        // errno value.
        QCOMPARE(error, int(ERROR_ACCESS_DENIED));
        // The read-only mark is taken off before the content is compared, so a mismatch there does
        // not leave a write-protected file for the folder's clean-up.
        SetFileAttributesW(reinterpret_cast<const wchar_t*>(native(path).utf16()), FILE_ATTRIBUTE_NORMAL);
        QCOMPARE(readBytes(path), QByteArray("old"));
        // A failed replace has to clear up after itself as well: the old file is the one entry
        // left.
        QCOMPARE(namesIn(dir.path()), QStringList{"BINGO.txt"});
    }

    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        // This row differs from the others in its set-up, which the test chooses by the name: for
        // BINGO.txt it makes a folder first. The int casts are needed because the Windows
        // constants have another type, and QTest wants a cell's type to match its column.
        QTest::newRow("a folder") << QStringLiteral("BINGO.txt") << int(ERROR_ACCESS_DENIED);
        QTest::newRow("CON") << QStringLiteral("CON") << int(ERROR_NOT_SUPPORTED);
        // The device names are refused in either case and with an extension: what counts is the
        // part before the dot, here "con".
        QTest::newRow("con.txt") << QStringLiteral("con.txt") << int(ERROR_NOT_SUPPORTED);
        QTest::newRow("NUL") << QStringLiteral("NUL") << int(ERROR_NOT_SUPPORTED);
        QTest::newRow("COM1") << QStringLiteral("COM1") << int(ERROR_NOT_SUPPORTED);
        QTest::newRow("lpt1.log") << QStringLiteral("lpt1.log") << int(ERROR_NOT_SUPPORTED);
        // Blanks between the device name and the dot do not make it an ordinary name.
        QTest::newRow("aux with a blank") << QStringLiteral("AUX .txt") << int(ERROR_NOT_SUPPORTED);
    }
    void refusesWhatIsNoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name == QStringLiteral("BINGO.txt"))
            QVERIFY(QDir(dir.path()).mkdir(name));
        // One name in the folder row, none in the device rows. The listing is compared after the
        // byte functions and again after the text functions, so a refused save may leave nothing
        // behind in either layer.
        const QStringList before = namesIn(dir.path());

        QByteArray bytes;
        int got = 0;
        QVERIFY(!platform::ReadFileBytes(path, bytes, got));
        QCOMPARE(got, error);
        QVERIFY(!platform::ReplaceFileBytes(path, "x", got));
        QCOMPARE(got, error);
        QCOMPARE(namesIn(dir.path()), before);
        // A folder and a device both count as Other, so this one check serves every row.
        QCOMPARE(platform::EntryAt(path), platform::EntryKind::Other);

        // The operator reads the program's message with the system's reason.
        TEncoding found = TEncoding::SystemCodePage;
        // The blanks around the reason belong to the expected message, while the message for a
        // failed save below has none. arg() with two strings fills both places in one pass, so a
        // percent sign in the path is not taken for a placeholder.
        QCOMPARE(bingotest::ErrorOf<platform::FileOpenError>([&] { platform::LoadTextFile(path, found); }),
                 QStringLiteral("ファイル %1 は開けません。 %2 ").arg(native(path), platform::SystemErrorText(error)));
        QCOMPARE(bingotest::ErrorOf<platform::FileCreateError>(
                     [&] { platform::SaveTextFile(path, QStringLiteral("幹事"), TEncoding::SystemCodePage); }),
                 QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(native(path), platform::SystemErrorText(error)));
        QCOMPARE(namesIn(dir.path()), before);
    }

    void tooLargeIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BINGO.txt");
        writeBytes(path, "x");
        // One byte over the limit is the smallest size that must be refused. Resizing makes it
        // without building the content in memory.
        QVERIFY(QFile::resize(path, platform::kFileBytesLimit + 1));
        QByteArray bytes;
        int error = 0;
        QVERIFY(!platform::ReadFileBytes(path, bytes, error));
        QCOMPARE(error, platform::kFileTooLargeError);
        TEncoding found = TEncoding::SystemCodePage;
        // The reason is a fixed Japanese text here, expected under every locale, unlike the
        // system's texts in the other messages.
        QCOMPARE(bingotest::ErrorOf<platform::FileOpenError>([&] { platform::LoadTextFile(path, found); }),
                 QStringLiteral("ファイル %1 は開けません。 32 MiB を超えるファイルは読めません ").arg(native(path)));
    }

    // A symbolic link is followed: the file it names is read, and replaced in its own folder.
    void symbolicLinksAreFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
        const QString target = dir.filePath("elsewhere/roster.txt");
        const QString link = dir.filePath("BINGO.txt");
        writeBytes(target, "old");
        // The new link comes first and its target second. The flag lets a user without the special
        // right make links when developer mode is on.
        if (!CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(native(link).utf16()),
                                 reinterpret_cast<const wchar_t*>(native(target).utf16()),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            QSKIP("No symbolic link could be made here (Windows without developer mode or the right to make them).");
        // The return value alone is not enough to go by, so the link is looked up before anything
        // is expected of it.
        if (platform::EntryAt(link) == platform::EntryKind::Nothing)
            QSKIP("Wine 8's CreateSymbolicLinkW reports success and makes nothing.");
        // EntryAt() describes the entry itself and does not follow it, while the read below does.
        QCOMPARE(platform::EntryAt(link), platform::EntryKind::Link);
        QByteArray bytes;
        int error = 0;
        QVERIFY(platform::ReadFileBytes(link, bytes, error));
        QCOMPARE(bytes, QByteArray("old"));
        QVERIFY2(platform::ReplaceFileBytes(link, "new", error), qPrintable(platform::SystemErrorText(error)));
        // A replace that renamed the new file over the link's own name would make this a plain
        // file and leave "old" in the target. Both checks together rule that out, and the listing
        // shows no temporary file beside the target.
        QCOMPARE(platform::EntryAt(link), platform::EntryKind::Link);
        QCOMPARE(readBytes(target), QByteArray("new"));
        QCOMPARE(namesIn(dir.filePath("elsewhere")), QStringList{"roster.txt"});
    }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<platform::EntryKind>("kind");
        // In these rows it is true exactly where the kind is not Nothing.
        QTest::addColumn<bool>("somewhere");
        QTest::newRow("file") << QStringLiteral("BINGO.game") << platform::EntryKind::File << true;
        QTest::newRow("folder") << QStringLiteral("sub") << platform::EntryKind::Other << true;
        QTest::newRow("nothing") << QStringLiteral("missing") << platform::EntryKind::Nothing << false;
        QTest::newRow("nothing, no folder") << QStringLiteral("none/missing") << platform::EntryKind::Nothing << false;
        // The device name leads somewhere although no such entry is ever made in the folder.
        QTest::newRow("device") << QStringLiteral("NUL.game") << platform::EntryKind::Other << true;
    }
    void entries()
    {
        QFETCH(QString, name);
        QFETCH(platform::EntryKind, kind);
        QFETCH(bool, somewhere);
        QTemporaryDir dir;
        // Every row gets the same folder, one file and one subfolder, and the name picks what is
        // looked at.
        writeBytes(dir.filePath("BINGO.game"), "game");
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QCOMPARE(platform::EntryAt(dir.filePath(name)), kind);
        QCOMPARE(platform::LeadsSomewhere(dir.filePath(name)), somewhere);
    }

    void renamesWithoutReplacing()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath("BINGO.game"), "game");
        writeBytes(dir.filePath("taken"), "taken");
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        // The refused rename comes first because the next one uses the same source: its success,
        // and "game" read from "aside", show that the refusal left the source in place.
        QCOMPARE(platform::RenameWithoutReplacing(dir.filePath("BINGO.game"), dir.filePath("taken")),
                 platform::RenameResult::Taken);
        QCOMPARE(readBytes(dir.filePath("taken")), QByteArray("taken"));
        QCOMPARE(platform::RenameWithoutReplacing(dir.filePath("BINGO.game"), dir.filePath("aside")),
                 platform::RenameResult::Done);
        QCOMPARE(readBytes(dir.filePath("aside")), QByteArray("game"));
        // A folder moves aside as a file does.
        QCOMPARE(platform::RenameWithoutReplacing(dir.filePath("sub"), dir.filePath("sub-aside")),
                 platform::RenameResult::Done);
        QVERIFY(QFileInfo(dir.filePath("sub-aside")).isDir());
        QVERIFY(platform::RemoveEntry(dir.filePath("aside")));
        // BINGO.game has become "aside" and been removed, and "sub" has its new name, so just
        // these two remain.
        QCOMPARE(namesIn(dir.path()), (QStringList{"sub-aside", "taken"}));
    }

    // The roster's code page is the system's ANSI code page: each row runs where GetACP gives
    // its code page (the test runs under Wine once with a Japanese and once with a Western locale).
    void ansiCodePage_data()
    {
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // False where the text holds a replacement "・": that encodes as its own two bytes, not as
        // the bad bytes it came from.
        QTest::addColumn<bool>("roundTrip");
        QTest::newRow("932 kanji") << 932u << hex("8ab28e960d0a") << QStringLiteral("幹事\r\n") << true;
        // The second pair must give the full-width tilde of Windows (U+FF5E); other Shift_JIS
        // converters give a wave dash (U+301C).
        QTest::newRow("932 windows extras") << 932u << hex("87408160") << QStringLiteral("①～") << true;
        QTest::newRow("932 half-width kana") << 932u << hex("b1") << QStringLiteral("ｱ") << true;
        QTest::newRow("932 bad byte") << 932u << hex("41ff42") << QStringLiteral("A・B") << false;
        QTest::newRow("932 cut lead byte") << 932u << hex("418a") << QStringLiteral("A・") << false;
        // The pair 85 40 has a valid form but no character, so both bytes go into one "・" and 42
        // is still read as B.
        QTest::newRow("932 unassigned pair") << 932u << hex("41854042") << QStringLiteral("A・B") << false;
        // 20 cannot be a trail byte, so only 8a is replaced and the blank survives as a character
        // of its own.
        QTest::newRow("932 lead byte, no trail byte") << 932u << hex("8a2041") << QStringLiteral("・ A") << false;
        // Decoding picks up right after the bad byte: ff gives "・" and 8a b2 is still read as a
        // pair.
        QTest::newRow("932 bad byte then a pair") << 932u << hex("ff8ab2") << QStringLiteral("・幹") << false;
        QTest::newRow("1252 accents") << 1252u << hex("e9e0fc") << QStringLiteral("éàü") << true;
        QTest::newRow("1252 euro") << 1252u << hex("80") << QStringLiteral("€") << true;
    }
    void ansiCodePage()
    {
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, roundTrip);
        // The code page belongs to the process and cannot be chosen by a row, so rows for another
        // one are skipped, not failed.
        if (GetACP() != codePage)
            QSKIP(qPrintable(QStringLiteral("Runs where the ANSI code page is %1 (here %2).").arg(codePage).arg(GetACP())));
        QCOMPARE(platform::DecodeSystemCodePage(bytes), text);
        if (roundTrip)
            QCOMPARE(platform::EncodeSystemCodePage(text), bytes);

        // Through a file, with the roster's CR LF.
        QTemporaryDir dir;
        const QString path = dir.filePath("BINGO.txt");
        writeBytes(path, bytes);
        // It starts as the wrong answer, so the last check passes only if LoadTextFile() sets it.
        // The bytes of every row are invalid as UTF-8.
        TEncoding found = TEncoding::UTF8;
        QCOMPARE(platform::LoadTextFile(path, found), text);
        QCOMPARE(found, TEncoding::SystemCodePage);
    }

    // What the code page cannot hold is a "?" a character, never a look-alike (no best fit).
    void unrepresentableWritesAsQuestionMark_data()
    {
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("932 accent") << 932u << QStringLiteral("é") << QByteArray("?");
        // The character takes two UTF-16 units but must give one "?", so the count goes by
        // characters, not by units.
        QTest::newRow("932 beyond the BMP") << 932u << QStringLiteral("A𠮷B") << QByteArray("A?B");
        QTest::newRow("932 lone surrogate") << 932u << QString(QChar(0xD800)) << QByteArray("?");
        // 幹 gives 8a b2, é gives 3f and 事 gives 8e 96: the replacement does not disturb its
        // neighbours.
        QTest::newRow("932 mixed") << 932u << QStringLiteral("幹é事") << hex("8ab23f8e96");
        QTest::newRow("1252 kanji") << 1252u << QStringLiteral("幹事") << QByteArray("??");
        // With best fit Windows would write Ā as a plain A, which reads like a correct name.
        QTest::newRow("1252 no best fit") << 1252u << QStringLiteral("ĀB") << QByteArray("?B");
    }
    void unrepresentableWritesAsQuestionMark()
    {
        QFETCH(uint, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        if (GetACP() != codePage)
            QSKIP(qPrintable(QStringLiteral("Runs where the ANSI code page is %1 (here %2).").arg(codePage).arg(GetACP())));
        QCOMPARE(platform::EncodeSystemCodePage(text), bytes);
    }

    // The system's reason is FormatMessageW's, in the system's language, without its line break.
    void systemTextsComeFromTheSystem()
    {
        const QString text = platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
        QVERIFY(!text.isEmpty());
        // FormatMessageW ends its messages with a line break, often after a blank, which would
        // break up the program's sentence around the reason.
        QVERIFY2(!text.endsWith(u'\n') && !text.endsWith(u'\r') && !text.endsWith(u' '), qPrintable(text));
        // Two codes must give two texts, or one general message for every error would pass.
        QVERIFY(text != platform::SystemErrorText(ERROR_ACCESS_DENIED));
        // A Japanese system (code page 932) speaks Japanese; Wine's Western one English.
        QCOMPARE(isJapanese(text), GetACP() == 932);

        QTemporaryDir dir;
        const QString missing = dir.filePath("missing.txt");
        TEncoding found = TEncoding::SystemCodePage;
        QCOMPARE(bingotest::ErrorOf<platform::FileOpenError>([&] { platform::LoadTextFile(missing, found); }),
                 QStringLiteral("ファイル %1 は開けません。 %2 ").arg(native(missing), text));
        // Here the parent folder is missing, so the reason is "path not found", not "file not
        // found". The empty listing at the end shows that saving does not create the folder.
        const QString noFolder = dir.filePath("none/f.txt");
        QCOMPARE(bingotest::ErrorOf<platform::FileCreateError>(
                     [&] { platform::SaveTextFile(noFolder, QStringLiteral("x"), TEncoding::SystemCodePage); }),
                 QStringLiteral("ファイル \"%1\" を作成できません。%2")
                     .arg(native(noFolder), platform::SystemErrorText(ERROR_PATH_NOT_FOUND)));
        QCOMPARE(namesIn(dir.path()), QStringList());
    }

    // The data folder is the roaming application-data folder, as the environment of every
    // Windows process names it too.
    void dataFolderIsRoamingAppData()
    {
        const QString folder = platform::GetUserDataFolder();
        // The variable is turned to backslashes before comparing, so the function has to return
        // the native form.
        QCOMPARE(folder, native(qEnvironmentVariable("APPDATA")));
        QVERIFY(QDir::isAbsolutePath(folder));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void forceDirectoriesRefusesLongNames()
    {
        QTemporaryDir dir;
        // A single name of 256 characters is one more than the 255 Windows allows, so the length
        // of the temporary folder's own path does not decide the result.
        const QString tooLong = dir.filePath(QString(256, u'x') + QStringLiteral("/BINGO"));
        QCOMPARE(bingotest::ErrorOf<platform::PathError>([&] { platform::ForceDirectories(tooLong); }),
                 QStringLiteral("指定されたパスが長すぎます"));
        const QString made = dir.filePath(QStringLiteral("ユーザー/BINGO"));
        // Two levels are missing and are made in one call, given with backslashes. The Japanese
        // name has to work on a Western code page too, which cannot hold it.
        platform::ForceDirectories(native(made));
        QVERIFY(QFileInfo(made).isDir());
    }
};

BINGO_TEST_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
