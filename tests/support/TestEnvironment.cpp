#include "TestEnvironment.h"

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
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

QString TestHome()
{
    return QString::fromStdString(root() + "/home");
}

QString RosterPath()
{
    return TestHome() + QStringLiteral("/.local/share/BINGO/BINGO.txt");
}

} // namespace bingotest
