// Files that are not what they seem, on the real file system: FIFOs, devices, sockets and
// folders in place of a text file, links, hard links, owners and modes, a file too large, and a
// file only root could read.

#include "platform/core/Exception.h"
#include "platform/core/FileBytes.h"
#include "platform/core/TextFile.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileContents.h"
#include "tests/support/OtherUser.h"
#include "tests/support/RosterBytes.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using platform::TEncoding;

using bingotest::readBytes;
using bingotest::writeBytes;

namespace {

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    if ((follow ? ::stat(local(path).constData(), &st) : ::lstat(local(path).constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// A socket bound at the path, kept open for as long as the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = local(path);
        if (fd_ < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

enum class Kind { Fifo, Device, Socket, Folder };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestFileKinds : public QObject {
    Q_OBJECT
private slots:
    // Nothing but a regular file is read or replaced, and nothing waits on a FIFO that no one
    // writes: the reading program's window would hang in open() until someone did.
    void onlyRegularFilesAreReadOrReplaced_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("reason");
        const QString notADevice = QStringLiteral("No such device or address");
        const QString aFolder = QStringLiteral("Is a directory");
        for (bool link : {false, true}) {
            const char* how = link ? "through a link" : "in place";
            QTest::addRow("FIFO, %s", how) << Kind::Fifo << link << notADevice;
            QTest::addRow("device, %s", how) << Kind::Device << link << notADevice;
            QTest::addRow("socket, %s", how) << Kind::Socket << link << notADevice;
            QTest::addRow("folder, %s", how) << Kind::Folder << link << aFolder;
        }
    }
    void onlyRegularFilesAreReadOrReplaced()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, throughLink);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        const QString thing = throughLink ? dir.filePath("thing") : path;
        std::unique_ptr<BoundSocket> socket;
        switch (kind) {
        case Kind::Fifo:
            QCOMPARE(::mkfifo(local(thing).constData(), 0600), 0);
            break;
        case Kind::Device:
            // The same device as /dev/null, in a folder of the test's own.
            if (::mknod(local(thing).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("no device node can be made here (not root)");
            break;
        case Kind::Socket:
            socket = std::make_unique<BoundSocket>(thing);
            QVERIFY(socket->bound());
            break;
        case Kind::Folder:
            QVERIFY(QDir().mkdir(thing));
            break;
        }
        if (throughLink)
            QCOMPARE(::symlink("thing", local(path).constData()), 0);
        const mode_t type = statOf(thing, false).st_mode & S_IFMT;
        const QStringList before = entries(dir.path());

        // Read on a thread of its own: were it to wait on the FIFO, a writer set free there
        // lets the test fail instead of hang.
        auto load = std::async(std::launch::async, [&] {
            try {
                TEncoding found = TEncoding::SystemCodePage;
                platform::LoadTextFile(path, found);
                return QStringLiteral("no error");
            } catch (const platform::FileOpenError& e) {
                return e.Message();
            }
        });
        if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            const int writer = ::open(local(thing).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            load.wait();
            QFAIL("the read waited on the FIFO");
        }
        QCOMPARE(load.get(), QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, reason));

        const QString message = bingotest::ErrorOf<platform::FileCreateError>([&] {
            platform::SaveTextFile(path, QStringLiteral("幹事\r\n"), TEncoding::SystemCodePage);
        });
        QCOMPARE(message, QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, reason));
        QCOMPARE(statOf(thing, false).st_mode & S_IFMT, type);
        if (throughLink)
            QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(entries(dir.path()), before);
    }

    // A save through links replaces the file at their end, in that file's folder, with its mode,
    // owner and group; the links stay as they were. Being a new file, it leaves any other hard
    // link of the old one with the old text.
    void aSaveThroughLinksReplacesTheFileTheyName_data()
    {
        QTest::addColumn<QStringList>("links");   // each link's text, the first at f.txt
        QTest::newRow("absolute link") << QStringList{QStringLiteral("<dir>/elsewhere/roster.txt")};
        QTest::newRow("relative link") << QStringList{QStringLiteral("elsewhere/roster.txt")};
        QTest::newRow("chain of two") << QStringList{QStringLiteral("second"), QStringLiteral("elsewhere/roster.txt")};
    }
    void aSaveThroughLinksReplacesTheFileTheyName()
    {
        QFETCH(QStringList, links);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
        const QString target = dir.filePath("elsewhere/roster.txt");
        const QString hard = dir.filePath("elsewhere/hard.txt");
        writeBytes(target, "old\r\n");
        QCOMPARE(::link(local(target).constData(), local(hard).constData()), 0);
        QCOMPARE(::chmod(local(target).constData(), 0640), 0);
        // Root saves a file of another user's: it stays theirs.
        const passwd* nobody = ::getpwnam("nobody");
        const bool otherOwner = bingotest::RunningAsRoot() && nobody;
        if (otherOwner)
            QCOMPARE(::chown(local(target).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        const struct stat old = statOf(target);

        const QStringList names{QStringLiteral("f.txt"), QStringLiteral("second")};
        for (int i = 0; i < links.size(); ++i) {
            QString text = links[i];
            text.replace(QStringLiteral("<dir>"), dir.path());
            QCOMPARE(::symlink(local(text).constData(), local(dir.filePath(names[i])).constData()), 0);
        }
        platform::SaveTextFile(dir.filePath("f.txt"), QStringLiteral("幹事\r\n"), TEncoding::SystemCodePage);

        QCOMPARE(readBytes(target), bingotest::DefaultRosterBytes());
        const struct stat now = statOf(target);
        QCOMPARE(now.st_mode & 07777, mode_t(0640));
        QCOMPARE(now.st_uid, old.st_uid);
        QCOMPARE(now.st_gid, old.st_gid);
        QVERIFY(now.st_ino != old.st_ino);
        QCOMPARE(readBytes(hard), QByteArray("old\r\n"));
        for (int i = 0; i < links.size(); ++i)
            QVERIFY(QFileInfo(dir.filePath(names[i])).isSymLink());
        QCOMPARE(entries(dir.filePath("elsewhere")), (QStringList{"hard.txt", "roster.txt"}));
        QCOMPARE(entries(dir.path()).size(), 1 + links.size());
    }

    // A save that finds the file system full, into the file itself or through a link to it on
    // that file system: the error is the system's, the old file stays whole with its mode, and no
    // temporary file is left behind.
    void aFullFileSystemKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the file") << false;
        QTest::newRow("through a link") << true;
    }
    void aFullFileSystemKeepsTheOldFile()
    {
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString full = dir.filePath("full");
        QVERIFY(QDir().mkdir(full));
        if (::mount("tmpfs", local(full).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here (needs root)");
        const auto unmount = qScopeGuard([&] { ::umount(local(full).constData()); });
        const QString target = full + QStringLiteral("/roster.txt");
        const QByteArray old(20000, 'o');
        writeBytes(target, old);
        QCOMPARE(::chmod(local(target).constData(), 0604), 0);
        // The rest of the file system filled up.
        {
            QFile filler(full + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QString path = throughLink ? dir.filePath("f.txt") : target;
        if (throughLink)
            QCOMPARE(::symlink(local(target).constData(), local(path).constData()), 0);
        const QString message = bingotest::ErrorOf<platform::FileCreateError>([&] {
            platform::SaveTextFile(path, QString(40000, u'n'), TEncoding::SystemCodePage);
        });
        QCOMPARE(message, QStringLiteral("ファイル \"%1\" を作成できません。No space left on device").arg(path));
        QCOMPARE(readBytes(target), old);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0604));
        QCOMPARE(entries(full), (QStringList{"filler", "roster.txt"}));
    }

    // A file above the limit is refused before a byte of it is read; one at the limit reads.
    void theSizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << 10 << true;
        QTest::newRow("one byte above") << 11 << false;
        QTest::newRow("empty") << 0 << true;
    }
    void theSizeLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, QByteArray(size, 'x'));
        QByteArray bytes = "before";
        int error = 0;
        QCOMPARE(platform::ReadFileBytes(path, bytes, error, 10), read);
        QCOMPARE(bytes, read ? QByteArray(size, 'x') : QByteArray("before"));
        QCOMPARE(error, read ? 0 : EFBIG);
    }

    // A roster far larger than any party's is refused with the limit named, and left as it is.
    void aFileAboveTheLimitIsRefusedByName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, "A\r\n");
        // Sparse: no disk space, the size all the same.
        QVERIFY(QFile::resize(path, platform::kFileBytesLimit + 1));
        TEncoding found = TEncoding::UTF8;
        const QString message = bingotest::ErrorOf<platform::FileOpenError>([&] {
            platform::LoadTextFile(path, found);
        });
        QCOMPARE(message, QStringLiteral("ファイル %1 は開けません。 32 MiB を超えるファイルは読めません ").arg(path));
        QCOMPARE(QFileInfo(path).size(), platform::kFileBytesLimit + 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(3), QByteArray("A\r\n"));
    }

    // As an ordinary user, a file of mode 000 is not read; replaced, the new file keeps the
    // mode (the editor is what keeps an unread roster from being replaced).
    void aFileNoOneMayReadIsNotRead()
    {
        if (bingotest::RunningAsRoot()) {
            const QString failure = bingotest::RunAsOtherUser(QTest::currentTestFunction());
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, "A\r\n");
        QCOMPARE(::chmod(local(path).constData(), 0), 0);
        TEncoding found = TEncoding::UTF8;
        const QString message = bingotest::ErrorOf<platform::FileOpenError>([&] {
            platform::LoadTextFile(path, found);
        });
        QCOMPARE(message, QStringLiteral("ファイル %1 は開けません。 Permission denied ").arg(path));
        platform::SaveTextFile(path, QStringLiteral("B\r\n"), TEncoding::SystemCodePage);
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(0));
        QCOMPARE(::chmod(local(path).constData(), 0600), 0);
        QCOMPARE(readBytes(path), QByteArray("B\r\n"));
    }
};

BINGO_TEST_MAIN(TestFileKinds)
#include "tst_filekinds.moc"
