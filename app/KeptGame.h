#pragma once
// The game in progress as a text of its own: what the main window needs to lay the board out
// again after the program was cut off. Written and read here, with nothing of files or windows.
//
//   BINGO kept game 1
//   highest 72
//   max 72
//   par 15
//   rolled 17
//   chosen 5 "幹事"
//   end 2
//
// UTF-8, each line ending in LF (a format of our own, so no code page). The fields are the
// shortest text that reads back as the same long double (std::to_chars, no locale). The
// numbers in the order they were called; a member's name in double quotes with \\ \" \n \r \t
// and \xHH (other control characters) escaped. "end" repeats the count, so a cut-off text
// never reads as a shorter game.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace app {

struct KeptCall {
    std::int32_t number = 0;
    bool chosen = false;   // chosen by a member in a chance, not rolled
    QString member;        // the member named by the chance; empty for a rolled number

    bool operator==(const KeptCall&) const = default;
};

struct KeptGame {
    std::int32_t highest = 0;        // the game's own highest number, 1 to 99
    long double maxField = 0;        // what "最大値" showed
    long double parField = 0;        // what "さじ加減" showed
    std::vector<KeptCall> calls;     // in the order they were called

    bool operator==(const KeptGame&) const = default;
};

constexpr std::int32_t kKeptHighestLimit = 99;

QByteArray FormatKeptGame(const KeptGame& game);

// The game the text holds, or nothing when the text is not one this program wrote whole:
// another first line, a line missing or added, a number outside 1 to the highest, a number
// twice, a highest outside 1 to 99, a field that is not a finite number, a bad escape, bytes
// that are not UTF-8, a count at the end that does not match.
std::optional<KeptGame> ParseKeptGame(const QByteArray& text);

} // namespace app
