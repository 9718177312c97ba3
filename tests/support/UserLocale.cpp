/*
 * Switches the process to a chosen locale through environment variables and puts the old values
 * back afterwards. The constructor takes the folder or the failure text from a per-name cache,
 * then saves and overwrites LOCPATH, LC_ALL and LANGUAGE. After a failure neither constructor nor
 * destructor touches the environment. The variables belong to the whole process, so objects that
 * overlap must end in reverse order.
 */
#include "tests/support/UserLocale.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace bingotest {

namespace {

struct Generated {
    std::unique_ptr<QTemporaryDir> folder;
    QString failure;
};

// Each locale is generated once and kept until the program ends.
const Generated& generated(const QString& name)
{
    // Failures are kept too, so a locale that failed is not tried again. Map entries stay put on
    // insertion, which keeps returned references valid.
    static std::map<QString, Generated> made;
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    Generated g;
    g.folder = std::make_unique<QTemporaryDir>();
    // The C library's own locale needs no files.
    if (name == QLatin1String("C"))
        return made.emplace(name, std::move(g)).first->second;
    // "ja_JP.UTF-8" gives source "ja_JP" and charmap "UTF-8"; without a dot, left(-1) yields the
    // whole name.
    const qsizetype dot = name.indexOf(u'.');
    const QString charmap = dot < 0 ? QStringLiteral("UTF-8") : name.mid(dot + 1);
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), name.left(dot), QStringLiteral("-f"), charmap, g.folder->filePath(name)});
    if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit
        || localedef.exitCode() != 0)
        g.failure = QStringLiteral("localedef could not make %1: %2 %3")
                        .arg(name, QString::fromLocal8Bit(localedef.readAll()), localedef.errorString());
    return made.emplace(name, std::move(g)).first->second;
}

void restore(const char* name, bool had, const QByteArray& value)
{
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}

} // namespace

UserLocale::UserLocale(const QString& name)
{
    const Generated& g = generated(name);
    failure_ = g.failure;
    if (!failure_.isEmpty())
        return;
    // qgetenv alone cannot tell an unset variable from an empty one, hence the flags.
    hadLocPath_ = qEnvironmentVariableIsSet("LOCPATH");
    oldLocPath_ = qgetenv("LOCPATH");
    hadAll_ = qEnvironmentVariableIsSet("LC_ALL");
    oldAll_ = qgetenv("LC_ALL");
    hadLanguage_ = qEnvironmentVariableIsSet("LANGUAGE");
    oldLanguage_ = qgetenv("LANGUAGE");
    qputenv("LOCPATH", QFile::encodeName(g.folder->path()));
    qputenv("LC_ALL", name.toLatin1());
    // gettext prefers LANGUAGE to LC_ALL when choosing message translations.
    qunsetenv("LANGUAGE");
}

UserLocale::~UserLocale()
{
    if (!failure_.isEmpty())
        return;
    restore("LOCPATH", hadLocPath_, oldLocPath_);
    restore("LC_ALL", hadAll_, oldAll_);
    restore("LANGUAGE", hadLanguage_, oldLanguage_);
}

} // namespace bingotest
