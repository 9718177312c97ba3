// Text files: marks, CP932, strict UTF-8, UTF-16, line splitting, atomic writing.

#include "platform/core/Exception.h"
#include "platform/core/TextFile.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileContents.h"
#include "tests/support/RosterBytes.h"
#include "tests/support/TestEnvironment.h"
#ifndef Q_OS_WIN
#include "tests/support/UserLocale.h"
#endif

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using platform::TEncoding;

// Lets the encoding be a column type in the tables below.
Q_DECLARE_METATYPE(platform::TEncoding)

using bingotest::readBytes;
using bingotest::writeBytes;

namespace {

// Two hex digits make one byte, so "efbbbf" is the three-byte UTF-8 mark. QByteArray::fromHex
// skips characters that are not hex digits, so a typing slip changes the bytes without an error.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

} // namespace

// Tests that touch the disk make their own QTemporaryDir, which is deleted when the slot returns,
// even after a failed check. Rows therefore cannot see each other's files.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    // The mark at the start picks the encoding and is removed from the text; without one the bytes
    // are read as CP932. Undecodable CP932 bytes become ・ and never raise an error, in contrast to
    // UTF-8 below. The rows for bad bytes fix how many bytes one ・ stands for.
    void decodesByMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("cp932") << bingotest::DefaultRosterBytes() << TEncoding::SystemCodePage << QStringLiteral("幹事\r\n");
        // Both pairs separate CP932 from plain Shift JIS: 87 40 is a vendor extension, and 81 60
        // maps to the full-width tilde, not to the wave dash.
        QTest::newRow("cp932 windows extras") << hex("87408160") << TEncoding::SystemCodePage << QStringLiteral("①～");
        QTest::newRow("cp932 half-width kana") << hex("b1") << TEncoding::SystemCodePage << QStringLiteral("ｱ");
        QTest::newRow("cp932 bad bytes") << hex("41ff42") << TEncoding::SystemCodePage << QStringLiteral("A・B");
        QTest::newRow("cp932 cut lead byte") << hex("418a") << TEncoding::SystemCodePage << QStringLiteral("A・");
        // The pair 85 40 is well formed but unassigned, so both bytes go into one ・. Dropping just
        // the lead byte would leave 40, an @, in the text.
        QTest::newRow("cp932 unassigned pair") << hex("41854042") << TEncoding::SystemCodePage << QStringLiteral("A・B");
        QTest::newRow("cp932 unassigned pair, high trail") << hex("eb9f") << TEncoding::SystemCodePage << QStringLiteral("・");
        // 20 cannot be a trail byte, so the lead byte alone is replaced and the blank survives.
        QTest::newRow("cp932 lead byte, no trail byte") << hex("8a2041") << TEncoding::SystemCodePage << QStringLiteral("・ A");
        QTest::newRow("cp932 lone bad bytes") << hex("a0fdfe") << TEncoding::SystemCodePage << QStringLiteral("・・・");
        // A bad single byte must not swallow the next one, or the pair 8A B2 would be split and 幹
        // lost.
        QTest::newRow("cp932 bad byte then a pair") << hex("ff8ab2") << TEncoding::SystemCodePage << QStringLiteral("・幹");
        // These bytes are 幹 in UTF-8, but no guessing takes place: E5 B9 is read as a pair and the
        // last B9 as half-width kana.
        QTest::newRow("utf-8 without mark reads as cp932") << hex("e5b9b9") << TEncoding::SystemCodePage
                                                           << QStringLiteral("蟷ｹ");
        QTest::newRow("utf-8") << bingotest::KanjiBytes(TEncoding::UTF8) << TEncoding::UTF8 << QStringLiteral("幹事");
        // Just one mark is removed; a second one is content and stays as U+FEFF.
        QTest::newRow("utf-8 second mark kept") << hex("efbbbfefbbbf41") << TEncoding::UTF8 << QStringLiteral("\uFEFFA");
        QTest::newRow("utf-16le") << bingotest::KanjiBytes(TEncoding::UTF16LE) << TEncoding::UTF16LE << QStringLiteral("幹事");
        QTest::newRow("utf-16be") << bingotest::KanjiBytes(TEncoding::UTF16BE) << TEncoding::UTF16BE << QStringLiteral("幹事");
        // The first two bytes already match the UTF-16LE mark. The remaining six are then three
        // units: 0000, 0041 and 0000.
        QTest::newRow("utf-32 mark reads as utf-16le") << hex("fffe000041000000") << TEncoding::UTF16LE
                                                      << QString(QChar(0)) + QChar(u'A') + QChar(0);
        QTest::newRow("utf-16 odd last byte dropped") << hex("fffe410042") << TEncoding::UTF16LE << QStringLiteral("A");
        // The text is empty but the encoding is still reported as UTF-8, unlike a file with no
        // bytes, which counts as CP932.
        QTest::newRow("mark alone") << hex("efbbbf") << TEncoding::UTF8 << QString();
        QTest::newRow("empty") << QByteArray() << TEncoding::SystemCodePage << QString();
        // EF begins the UTF-8 mark but is not one by itself; in CP932 it is a lead byte without
        // its trail byte.
        QTest::newRow("shorter than a mark") << hex("ef") << TEncoding::SystemCodePage << QStringLiteral("・");
    }
    void decodesByMark()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TEncoding, encoding);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, bytes);
        // Starts from a value that differs from the expected one in the rows not in UTF-16BE, so
        // those prove that LoadTextFile sets it.
        TEncoding found = TEncoding::UTF16BE;
        // This call also fills found, so it has to come before the comparison of the encoding.
        QCOMPARE(platform::LoadTextFile(path, found), text);
        QCOMPARE(found, encoding);
    }

    // Each row starts with the UTF-8 mark, so strict decoding applies. FF occurs nowhere in UTF-8,
    // C3 lacks its second byte, ED A0 80 would be the surrogate U+D800, and C0 AF is a two-byte
    // form of the slash.
    void invalidUtf8FailsButKeepsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bad byte") << hex("efbbbf41ff42");
        QTest::newRow("cut at the end") << hex("efbbbf41c3");
        QTest::newRow("encoded surrogate") << hex("efbbbfeda080");
        QTest::newRow("overlong") << hex("efbbbfc0af");
    }
    void invalidUtf8FailsButKeepsTheEncoding()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, bytes);
        TEncoding found = TEncoding::SystemCodePage;
        try {
            platform::LoadTextFile(path, found);
            QFAIL("invalid UTF-8 was accepted");
        } catch (const platform::EncodingError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
        }
        // The encoding must be stored before decoding begins: the exception ends the call, yet the
        // caller still learns that the file was marked as UTF-8.
        QCOMPARE(found, TEncoding::UTF8);
    }

    void openErrorsNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("missing.txt");
        QTest::newRow("directory") << QStringLiteral("sub");
    }
    void openErrorsNameTheFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Gives the "directory" row something that exists but cannot be read as a file.
        QDir(dir.path()).mkdir("sub");
        const QString path = dir.filePath(name);
        TEncoding found = TEncoding::SystemCodePage;
        const QString message = bingotest::ErrorOf<platform::FileOpenError>([&] {
            platform::LoadTextFile(path, found);
        });
        // Just the beginning and the closing blank are compared, because the reason between them
        // depends on the system and its language.
        QVERIFY2(message.startsWith(QStringLiteral("ファイル %1 は開けません。 ").arg(QDir::toNativeSeparators(path))),
                 qPrintable(message));
        QVERIFY(message.endsWith(u' '));
    }

    // The reason at the end of a file error is the C library's, in the user's language.
    void errorsEndWithTheSystemsReason_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
        // A skip in the data function skips the whole test, so the slot does not run without rows.
        QSKIP("The C library's texts in Linux's locales; Windows' own texts: tst_windowsfiles.");
#endif
        const QString ja = QStringLiteral("ja_JP.UTF-8");
        QTest::newRow("read, missing") << false << QStringLiteral("missing.txt") << ja
                                       << QStringLiteral("そのようなファイルやディレクトリはありません");
        QTest::newRow("read, a folder") << false << QStringLiteral("sub") << ja << QStringLiteral("ディレクトリです");
        QTest::newRow("write, no folder") << true << QStringLiteral("none/f.txt") << ja
                                          << QStringLiteral("そのようなファイルやディレクトリはありません");
        QTest::newRow("write, a folder in the way") << true << QStringLiteral("sub") << ja
                                                    << QStringLiteral("ディレクトリです");
        // The same failure as in the first row, with another locale: the reason has to follow the
        // locale and not be a fixed Japanese text.
        QTest::newRow("read, C locale") << false << QStringLiteral("missing.txt") << QStringLiteral("C")
                                        << QStringLiteral("No such file or directory");
    }
    void errorsEndWithTheSystemsReason()
    {
        QFETCH(bool, write);
        QFETCH(QString, name);
        QFETCH(QString, locale);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("sub/inside"));
        const QString path = dir.filePath(name);
#ifndef Q_OS_WIN
        const bingotest::UserLocale user(locale);
        // A locale that cannot be set up fails here with its own message, not later as a puzzling
        // difference between two texts.
        QVERIFY2(user.Failure().isEmpty(), qPrintable(user.Failure()));
#else
        Q_UNUSED(locale);
#endif
        // Reading and writing fail with different exception types, so this asks for the general
        // Exception.
        const QString message = bingotest::ErrorOf<platform::Exception>([&] {
            TEncoding found = TEncoding::SystemCodePage;
            if (write)
                platform::SaveTextFile(path, QStringLiteral("x"), TEncoding::SystemCodePage);
            else
                platform::LoadTextFile(path, found);
        });
        // The two messages differ in form: creating puts the path in quotes and ends with the
        // reason, opening has no quotes and a blank on both sides of the reason. Passing both
        // values to one arg call keeps a percent sign in the path from being taken as a
        // placeholder.
        const QString expected = write ? QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, reason)
                                       : QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, reason);
        QCOMPARE(message, expected);
        // Nothing is left behind, no temporary file either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"sub"});
    }

    // A break ends a line and does not start another, so "A\r\nB\r\n" gives two lines, while
    // "A\r\n\r\n" gives A and one empty line. CR LF is one break; LF CR is two, since the CR after
    // the LF starts a break of its own.
    void splitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("no final break") << QStringLiteral("A\r\nB") << QStringList{"A", "B"};
        QTest::newRow("final break") << QStringLiteral("A\r\nB\r\n") << QStringList{"A", "B"};
        QTest::newRow("empty line") << QStringLiteral("A\r\n\r\nB") << QStringList{"A", "", "B"};
        QTest::newRow("two final breaks") << QStringLiteral("A\r\n\r\n") << QStringList{"A", ""};
        QTest::newRow("lone CR and LF") << QStringLiteral("A\rB\nC") << QStringList{"A", "B", "C"};
        QTest::newRow("LF CR is two breaks") << QStringLiteral("A\n\rB") << QStringList{"A", "", "B"};
        QTest::newRow("blanks stay") << QStringLiteral(" A \r\n") << QStringList{" A "};
        // One break ends one empty line, whereas the empty text above has no lines at all.
        QTest::newRow("break alone") << QStringLiteral("\r\n") << QStringList{""};
        QTest::newRow("duplicates stay") << QStringLiteral("A\nA") << QStringList{"A", "A"};
    }
    void splitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(platform::SplitLines(text), lines);
    }

    // Breaks are recognized as in SplitLines and each becomes CR LF. An existing CR LF must stay
    // as it is: replacing CR and LF separately would double it.
    void normalizesBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("mixed") << QStringLiteral("A\rB\nC\r\nD") << QStringLiteral("A\r\nB\r\nC\r\nD");
        QTest::newRow("final lone LF") << QStringLiteral("A\n") << QStringLiteral("A\r\n");
        QTest::newRow("LF CR") << QStringLiteral("A\n\r") << QStringLiteral("A\r\n\r\n");
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizesBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(platform::NormalizeLineBreaks(text), normalized);
    }

    void writesWithTheMark_data()
    {
        QTest::addColumn<TEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cp932") << TEncoding::SystemCodePage << QStringLiteral("幹事\r\n") << bingotest::DefaultRosterBytes();
        // The emoji is a surrogate pair, two UTF-16 units, but yields a single question mark. é is
        // replaced as well and not reduced to a plain e.
        QTest::newRow("cp932 unrepresentable") << TEncoding::SystemCodePage << QStringLiteral("A😀Bé") << QByteArray("A?B?");
        QTest::newRow("utf-8") << TEncoding::UTF8 << QStringLiteral("幹") << hex("efbbbfe5b9b9");
        // 幹 is U+5E79, so little-endian puts 79 first and the next row 5E; the mark is swapped in
        // the same way.
        QTest::newRow("utf-16le") << TEncoding::UTF16LE << QStringLiteral("幹") << hex("fffe795e");
        QTest::newRow("utf-16be") << TEncoding::UTF16BE << QStringLiteral("幹") << hex("feff5e79");
    }
    void writesWithTheMark()
    {
        QFETCH(TEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        // The old content is longer than the new, so writing over it without shortening the file
        // would leave a tail that the comparison shows.
        writeBytes(path, "old content that is longer than the new one");
        platform::SaveTextFile(path, text, encoding);
        // Compares raw bytes, because LoadTextFile would remove the mark that is being checked.
        QCOMPARE(readBytes(path), bytes);
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // The parent folders do not exist and saving must not create them; the error names the
        // full path.
        const QString missing = dir.filePath("no/such/folder/f.txt");
        const QString message = bingotest::ErrorOf<platform::FileCreateError>([&] {
            platform::SaveTextFile(missing, QStringLiteral("x"), TEncoding::SystemCodePage);
        });
        QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(QDir::toNativeSeparators(missing))),
                 qPrintable(message));

        // A folder in place of the file: the write fails and the folder stays.
        const QString path = dir.filePath("f.txt");
        QVERIFY(QDir(dir.path()).mkdir("f.txt"));
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError,
                                 platform::SaveTextFile(path, QStringLiteral("x"), TEncoding::SystemCodePage));
        QVERIFY(QFileInfo(path).isDir());
        // A single name in the listing shows that the folder is still there and that no visible
        // temporary file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"f.txt"});
    }
};

BINGO_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
