#include "tests/support/TestEnvironment.h"

#include "tests/support/RosterGuard.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace bingotest {

namespace {

std::string& root()
{
    static std::string r;
    return r;
}

void removeRoot()
{
    std::error_code ec;
    if (!root().empty())
        std::filesystem::remove_all(root(), ec);
}

// A new folder "bingo-test-XXXXXX" in the system's temporary folder, made for this program alone.
std::string makeRoot()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(0, int(sizeof kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "bingo-test-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[letter(random)];
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        if (std::filesystem::create_directory(path, ec))
            return path.string();
    }
    std::abort();
}

void setVariable(const char* name, const std::string& value, bool replace = true)
{
    if (replace || !qEnvironmentVariableIsSet(name))
        qputenv(name, QByteArray::fromStdString(value));
}

} // namespace

void PrepareEnvironment()
{
    const std::string templ = makeRoot();
    root() = templ;
    std::atexit(removeRoot);

    const std::string home = templ + "/home";
    const std::string data = home + "/.local/share";
    const std::string runtime = templ + "/runtime";
    const std::string temporary = templ + "/tmp";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(temporary);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setVariable("HOME", home);
    setVariable("XDG_DATA_HOME", data);
    setVariable("XDG_RUNTIME_DIR", runtime);
    // The test's scratch folders (QTemporaryDir) lie inside its own folder too: TMPDIR on Linux,
    // TMP and TEMP on Windows.
    setVariable("TMPDIR", temporary);
    setVariable("TMP", temporary);
    setVariable("TEMP", temporary);
    setVariable("QT_QPA_PLATFORM", "offscreen", false);
    // A child the test starts (itself, to be killed mid-save) works in its parent's folders.
    setVariable("BINGO_TEST_ROOT", templ, false);
#ifndef Q_OS_WIN
    // The guard stands in front of the C library's open calls, which Linux lets a program do.
    GuardRosterFiles(qgetenv("BINGO_TEST_ROOT").toStdString());
#endif
}

QString TestHome()
{
    return QString::fromStdString(root() + "/home");
}

QString RosterPath()
{
    return TestHome() + QStringLiteral("/.local/share/BINGO/BINGO.txt");
}

QString OffscreenPlatform(const QList<QRect>& screens)
{
    QStringList entries;
    QString name = QStringLiteral("screen");
    for (const QRect& r : screens) {
        entries.append(QStringLiteral(R"({"name": "%1x%2", "x": %3, "y": %4, "width": %1, "height": %2,)"
                                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                           .arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()));
        name += QStringLiteral("-%1x%2").arg(r.width()).arg(r.height());
    }
    const QString path = TestHome() + u'/' + name + QStringLiteral(".json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [%1]})").arg(entries.join(u',')).toUtf8());
    return QStringLiteral("offscreen:configfile=") + path;
}

} // namespace bingotest
