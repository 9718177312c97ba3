#pragma once
// The program's message boxes and the default error report. Tests install an answerer that
// replies in place of a person; without one a real modal box is shown.
//
// A box is as wide as its longest line needs, up to nine tenths of its screen: QMessageBox
// sizes itself to 500 pixels at most and wraps Japanese between any two characters (the
// new-game question came out as three short lines), and it sizes itself again on every layout
// request and on showing, so the box widens after it each time, about its middle. A line with
// nowhere to break (10,000 pasted digits, a long path) goes to a TAnywhereLabel in the box's
// label's place (that label stays, hidden, for QMessageBox::text() and Ctrl+C), as QLabel breaks
// only between words; a text taller than eight tenths of the screen scrolls inside the box. The
// box keeps clear of the screen's edges and is fitted again when a window manager's frame
// arrives, which X11 window managers add only after a window shows. The report's title is the
// program file's name up to its first dot, the rest lower-cased; its text gets a "." when its
// last character sorts after ".".

#include <QString>
#include <exception>
#include <functional>

class QLabel;
class QMessageBox;

namespace platform {

enum class TMsgDlgType { mtWarning, mtError, mtInformation };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4 };
using TMsgDlgButtons = unsigned;

// Modal results, as dialogs and message boxes report them.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// What a box shows, handed to an installed answerer.
struct MessageRecord {
    TMsgDlgType kind;
    QString caption;   // window title
    QString heading;   // bold first line ("BINGO!"); empty in the error report
    QString text;
    TMsgDlgButtons buttons;
};

using MessageAnswerer = std::function<int(const MessageRecord&)>;

// Replaces the real boxes by a function (tests); an empty function restores them.
void SetMessageAnswerer(MessageAnswerer answerer);

// A modal box: caption "警告" or "情報", the heading in bold, the text under it.
// Returns mrYes, mrNo or mrOk.
int TaskMessageDlg(TMsgDlgType kind, const QString& heading, const QString& text, TMsgDlgButtons buttons);

// The program file's name up to its first dot, every character after the first in lower case.
QString ApplicationTitle();

// The message with "." appended when its last character sorts after ".".
QString ErrorReportText(const QString& message);

// The default error report: error icon, the application title, the text, OK.
void ShowException(const std::exception& e);

// The label of a message box that shows text (the heading, or the text under it); null if none.
QLabel* LabelShowing(const QMessageBox& box, const QString& text);

} // namespace platform
