/*
 * Keeps the text twice, as QString and as UTF-8, so that the noexcept what() only hands out a
 * stored pointer.
 */
#include "platform/core/Exception.h"

namespace platform {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

void ThrowNotInteger(const QString& text)
{
    throw ConvertError(QStringLiteral("'%1' は整数ではありません").arg(text));
}

void ThrowNotFloat(const QString& text)
{
    throw ConvertError(QStringLiteral("'%1' は浮動小数点数ではありません").arg(text));
}

} // namespace platform
