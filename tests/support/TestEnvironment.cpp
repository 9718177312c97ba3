#include "tests/support/TestEnvironment.h"

#include "tests/support/RosterGuard.h"

#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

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

} // namespace

void PrepareEnvironment()
{
    std::string templ = (std::filesystem::temp_directory_path() / "bingo-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        std::abort();
    root() = templ;
    std::atexit(removeRoot);

    const std::string home = templ + "/home";
    const std::string data = home + "/.local/share";
    const std::string runtime = templ + "/runtime";
    const std::string temporary = templ + "/tmp";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(temporary);
    chmod(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The test's scratch folders (QTemporaryDir) lie inside its own folder too.
    setenv("TMPDIR", temporary.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A child the test starts (itself, to be killed mid-save) works in its parent's folders.
    setenv("BINGO_TEST_ROOT", templ.c_str(), 0);
    GuardRosterFiles(std::getenv("BINGO_TEST_ROOT"));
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
