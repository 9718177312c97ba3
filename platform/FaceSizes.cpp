#include "platform/FaceSizes.h"

#include <QApplication>
#include <QList>
#include <QThread>

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>

namespace platform {

namespace {

// The key under which the toolkit keeps the single-face engine for `font`: the request of the
// font as widgets resolve it, asked for its first family, for text of any script.
QFontCache::Key engineKey(const QFont& font)
{
    QFontDef def = QFontPrivate::get(font)->request;
    if (def.families.size() > 1)
        def.families = QStringList(def.families.constFirst());
    return QFontCache::Key(def, QChar::Script_Common);
}

bool sameFace(QFontDef a, const QFontDef& b)
{
    a.pixelSize = b.pixelSize;
    return a == b;
}

// The single-face engine behind what a font draws with, if it is a FreeType one.
QFontEngine* freeTypeEngine(QFontEngine* engine)
{
    if (engine && engine->type() == QFontEngine::Multi)
        engine = static_cast<QFontEngineMulti*>(engine)->engine(0);
    return engine && engine->type() == QFontEngine::Freetype ? engine : nullptr;
}

} // namespace

void PrepareFaceSize(const QFont& requested)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    const QFont font = requested.resolve(QApplication::font());
    const QFontCache::Key key = engineKey(font);
    if (key.def.pixelSize <= 0)
        return;
    // Every font asked for here; the cache may have dropped any of their engines since.
    static QList<QFontCache::Key> asked;
    if (!asked.contains(key))
        asked.append(key);
    QFontCache* cache = QFontCache::instance();
    if (cache->findEngine(key))
        return;

    QList<QFontCache::Key> sizes;
    for (const QFontCache::Key& k : asked) {
        if (sameFace(k.def, key.def))
            sizes.append(k);
    }
    // A face asked for at one size alone loads the usual way when it is first drawn.
    if (sizes.size() < 2)
        return;
    QFontEngine* seed = nullptr;
    for (const QFontCache::Key& k : sizes) {
        if ((seed = freeTypeEngine(cache->findEngine(k))))
            break;
    }
    if (!seed) {
        seed = freeTypeEngine(QFontPrivate::get(font)->engineForScript(QChar::Script_Common));
        // Held under another key, the engines made here would never be found: leave it all to
        // the toolkit.
        if (!seed || cache->findEngine(key) != seed)
            return;
    }
    for (const QFontCache::Key& k : sizes) {
        if (cache->findEngine(k))
            continue;
        QFontEngine* engine = seed->cloneWithSize(k.def.pixelSize);
        if (!engine)
            return;
        engine->fontDef.pointSize = seed->fontDef.pointSize * k.def.pixelSize / seed->fontDef.pixelSize;
        engine->isSmoothlyScalable = seed->isSmoothlyScalable;
        cache->insertEngine(k, engine);
    }
}

} // namespace platform
