#pragma once
// The system code page of the roster file: CP932 through iconv.

#include <QByteArray>
#include <QString>

namespace platform {

// Undecodable bytes read as U+30FB.
QString DecodeCp932(const QByteArray& bytes);

// Unrepresentable characters write as "?".
QByteArray EncodeCp932(const QString& text);

} // namespace platform
