/*
 * Starts the test program a second time through setpriv, as the user nobody, and turns the outcome
 * into a string: empty when it passed, otherwise a reason or the child's merged output. Nobody
 * gets a fresh folder as its working and temporary directory, and that folder is removed on
 * whichever return follows.
 */
#include "tests/support/OtherUser.h"

#include "tests/support/TiedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace bingotest {

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

QString RunAsOtherUser(const char* testFunction)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return QStringLiteral("there is no user nobody");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv is missing");
    // Outside the test's own folders, which only root may enter.
    std::string folder = "/tmp/bingo-other-user-XXXXXX";
    // mkdtemp fills in the X's in place, so from here on the string holds the real path.
    if (!::mkdtemp(folder.data()))
        return QStringLiteral("no temporary folder");
    // Declared before the child process object, so it is destroyed after it. The error_code
    // overload keeps a failed removal from throwing out of a destructor.
    struct Removal {
        std::string path;
        ~Removal()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removal{folder};
    if (::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return QStringLiteral("the folder cannot be given to nobody");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(folder));
    environment.remove(QStringLiteral("BINGO_TEST_ROOT"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QString::fromStdString(folder));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The change of user clears the tie, so setpriv sets it again for the run it starts.
    bingotest::TieToThisProcess(child);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--pdeathsig=KILL"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                 QCoreApplication::applicationFilePath(), QString::fromLatin1(testFunction)});
    // Also false when setpriv could not be started, so that case returns this message too.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the run as nobody did not end:\n") + QString::fromLocal8Bit(child.readAll());
    }
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("the run as nobody failed:\n") + QString::fromLocal8Bit(child.readAll());
    return {};
}

} // namespace bingotest
