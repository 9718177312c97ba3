#pragma once
// The system code page of the roster file: CP932 through iconv on Linux, the ANSI code page
// (GetACP, CP932 on a Japanese Windows) on Windows.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace platform {

// Undecodable bytes read as U+30FB.
QString DecodeSystemCodePage(const QByteArray& bytes);

// Unrepresentable characters write as "?".
QByteArray EncodeSystemCodePage(const QString& text);

// What an undecodable character reads as.
inline constexpr char32_t kUndecodable = 0x30FB;

// How many bytes one undecodable character of CP932 takes: a lead byte and a trail byte whose
// cell is unassigned are one character, as the code page reads them; any other bad byte stands
// alone.
std::size_t Cp932UndecodableLength(const char* in, std::size_t left);

} // namespace platform
