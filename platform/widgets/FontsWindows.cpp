#include "platform/widgets/Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace platform {

namespace {

// The first of the faces that is installed, by any of its names; empty when none is.
QString firstInstalled(const QStringList& faces)
{
    for (const QString& face : faces)
        if (QFontDatabase::hasFamily(face))
            return face;
    return {};
}

// Japanese faces of Windows releases from the oldest the program runs on to the newest, then
// those a Wine prefix sees through fontconfig.
const QStringList& japaneseFaces()
{
    static const QStringList faces = {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                                      QStringLiteral("Meiryo"), QStringLiteral("MS UI Gothic"),
                                      QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("Noto Sans JP")};
    return faces;
}

QString findInstalledFace(const QString& designFace)
{
    // A design face is listed under its Japanese name on a Japanese Windows and under its
    // English one elsewhere.
    static const QHash<QString, QString> english = {
        {kFontGothic, QStringLiteral("MS PGothic")},
        {kFontBigNumber, QStringLiteral("HGSSoeiKakugothicUB")},
    };
    QString found = firstInstalled({designFace, english.value(designFace, designFace)});
    if (!found.isEmpty())
        return found;
    if (designFace == kFontBigNumber)
        found = firstInstalled({QStringLiteral("Noto Sans CJK JP Black")});
    if (found.isEmpty())
        found = firstInstalled(japaneseFaces());
    return found.isEmpty() ? designFace : found;
}

} // namespace

QString InstalledFace(const QString& designFace)
{
    if (designFace != kFontTahoma && designFace != kFontGothic && designFace != kFontBigNumber)
        return designFace;
    // Looked up once a face: the windows ask for the same three again and again.
    static QHash<QString, QString> found;
    auto it = found.constFind(designFace);
    if (it == found.cend())
        it = found.insert(designFace, findInstalledFace(designFace));
    return *it;
}

QStringList FaceFamilies(const QString& designFace)
{
    const QString face = InstalledFace(designFace);
    if (designFace != kFontTahoma || face != designFace)
        return {face};
    // Tahoma has no Japanese: a Japanese face draws what it lacks.
    const QString japanese = firstInstalled(japaneseFaces());
    return japanese.isEmpty() ? QStringList{face} : QStringList{face, japanese};
}

} // namespace platform
