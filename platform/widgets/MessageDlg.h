#pragma once
// The program's message boxes and the default error report. Tests install an answerer that
// replies in place of a person; without one a real modal box is shown.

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
