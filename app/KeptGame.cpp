/*
 * Turns a kept game into lines of text and back. The text has a fixed first line, the highest
 * number, the two field values, one line for each call in order and a closing count. The reader
 * accepts only a complete text whose names, numbers and count are spelt as the writer spells them,
 * and otherwise returns nothing, so a caller never gets half a game. A change to the writer
 * therefore needs the matching change in the reader.
 */
#include "app/KeptGame.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <set>

namespace app {

namespace {

constexpr char kFirstLine[] = "BINGO kept game 1";

QByteArray formatField(long double value)
{
    // The shortest text that reads back as the same value, whatever the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Escapes keep a name on one line whatever it holds, as a raw line feed would split the record in
// ParseKeptGame. Bytes of 0x80 and above pass unchanged, so Japanese names stay readable UTF-8.
QByteArray quoted(const QString& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out = "\"";
    for (const char c : name.toUtf8()) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
        // the test for control characters and index kHex below its start.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                // The high half goes first: byte 0x1F is written as \x1F.
                out += kHex[u >> 4];
                out += kHex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Lower-case digits give -1 because quoted() writes capitals only.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The name inside the quotes, or nothing for anything but what quoted() writes.
std::optional<QString> unquoted(QByteArrayView text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    QByteArray bytes;
    // Starts after the opening quote and stops before the closing one, so "" yields an empty name.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"')
            return std::nullopt;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // Steps onto the letter after the backslash, which must still lie before the closing
        // quote. In the three characters "\" the index becomes 2, the closing quote itself, and
        // the name is refused.
        if (++i + 1 >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': bytes += '\\'; break;
        case '"': bytes += '"'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'x': {
            // Both hex digits must also come before the closing quote.
            if (i + 3 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            const int value = high * 16 + low;
            // Only what quoted() escapes this way.
            if (high < 0 || low < 0 || !(value < 0x20 || value == 0x7F) || value == '\n' || value == '\r'
                || value == '\t')
                return std::nullopt;
            bytes += char(value);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold
    // its bytes back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// "1" to "99" and no other spelling: no sign, no leading zero, no space.
std::optional<std::int32_t> number(QByteArrayView text)
{
    // Two digits at most also means the sum below cannot overflow. The test for a leading zero
    // refuses "0" as well as "07".
    if (text.isEmpty() || text.size() > 2 || text.front() == '0')
        return std::nullopt;
    std::int32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<long double> field(QByteArrayView text)
{
    long double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The end pointer must reach the end of the text, so "75x" is refused although 75 was read.
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (text.isEmpty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The rest of the line after "<keyword> ", or nothing when the line starts otherwise.
std::optional<QByteArrayView> after(QByteArrayView line, QByteArrayView keyword)
{
    // The line must be longer than the keyword before the character behind it is read. "highest
    // 75" gives "75", "highest75" gives nothing, and "highest " gives an empty rest that number()
    // refuses.
    if (line.size() <= keyword.size() || !line.startsWith(keyword) || line[keyword.size()] != ' ')
        return std::nullopt;
    return line.sliced(keyword.size() + 1);
}

} // namespace

// A rolled 12 followed by a 7 chosen by A gives the lines rolled 12, chosen 7 "A" and end 2.
QByteArray FormatKeptGame(const KeptGame& game)
{
    QByteArray out;
    out += kFirstLine;
    out += "\nhighest " + QByteArray::number(game.highest);
    out += "\nmax " + formatField(game.maxField);
    out += "\npar " + formatField(game.parField);
    for (const KeptCall& call : game.calls) {
        if (call.chosen)
            out += "\nchosen " + QByteArray::number(call.number) + ' ' + quoted(call.member);
        else
            out += "\nrolled " + QByteArray::number(call.number);
    }
    out += "\nend " + QByteArray::number(qsizetype(game.calls.size())) + '\n';
    return out;
}

std::optional<KeptGame> ParseKeptGame(const QByteArray& text)
{
    // The text must end in a line feed, which is dropped before the split so that the last element
    // is the count line and not an empty one.
    if (!text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    // Five lines are the least possible: a game without calls has the first line, three values and
    // the count.
    if (lines.size() < 5 || lines[0] != QByteArrayView(kFirstLine))
        return std::nullopt;

    KeptGame game;
    const auto highest = after(lines[1], "highest");
    const auto highestValue = highest ? number(*highest) : std::nullopt;
    if (!highestValue)
        return std::nullopt;
    game.highest = *highestValue;
    const auto maxText = after(lines[2], "max");
    const auto parText = after(lines[3], "par");
    const auto maxValue = maxText ? field(*maxText) : std::nullopt;
    const auto parValue = parText ? field(*parText) : std::nullopt;
    if (!maxValue || !parValue)
        return std::nullopt;
    game.maxField = *maxValue;
    game.parField = *parValue;

    std::set<std::int32_t> seen;
    // The last line is left out here, as it must be the count. The views taken in the loop point
    // into lines, which has to outlive them.
    for (qsizetype i = 4; i + 1 < lines.size(); ++i) {
        KeptCall call;
        QByteArrayView rest;
        if (const auto rolled = after(lines[i], "rolled")) {
            rest = *rolled;
        } else if (const auto chosen = after(lines[i], "chosen")) {
            // The first space ends the number; later ones belong to the name, so names may contain
            // spaces.
            const qsizetype space = chosen->indexOf(' ');
            if (space < 0)
                return std::nullopt;
            const auto member = unquoted(chosen->sliced(space + 1));
            if (!member)
                return std::nullopt;
            call.chosen = true;
            call.member = *member;
            rest = chosen->first(space);
        } else {
            return std::nullopt;
        }
        const auto n = number(rest);
        // A number above the highest or called twice voids the whole text, so
        // TGameSession::Restore marks each number at most once and only within its pool.
        if (!n || *n > game.highest || !seen.insert(*n).second)
            return std::nullopt;
        call.number = *n;
        game.calls.push_back(call);
    }

    // The count spelt exactly as FormatKeptGame spells it.
    const auto count = after(lines.back(), "end");
    // Three calls with "end 4" are refused, which catches a text that has lost lines in the
    // middle.
    if (!count || *count != QByteArray::number(qsizetype(game.calls.size())))
        return std::nullopt;
    return game;
}

} // namespace app
