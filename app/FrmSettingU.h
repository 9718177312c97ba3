#pragma once
// The roster editor: the roster file as free text, saved by "登　録".
//
// "登　録" without a change writes the bytes it read: the text is read block by block and joined
// with CR LF, and the characters the text box would take as line ends are held in stand-ins.
// It does not replace a roster that is there but could not be read, nor, without asking, one
// whose bytes changed on disk since the editor read them (another copy's save): either would
// lose names nobody has seen. A long roster goes in a part at a time, as QTextDocument takes
// seconds for a million blocks however they are given.

#include "app/FirstShow.h"
#include "platform/core/TextFile.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace controls {
class TShadowLabel;
}

namespace app {

class TFrmSetting : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetting(QWidget* owner);
    ~TFrmSetting() override;

    // The text box's content with its lines joined by CR LF.
    QString MemoText() const;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A roster of many names goes into the text box a part at a time, so that the window shows
    // the first names at once and answers while the rest follow.
    static constexpr int kLinesAPart = 20000;

    void setMemoText(const QString& text);
    void appendPart();
    void finishFill();

    QBasicTimer fill_;
    QString rest_;            // the text being filled in, "\n" for its breaks
    qsizetype restStart_ = 0; // where its part not yet in the text box begins

    // The encoding the file was read in; the save writes it back the same way.
    platform::TEncoding encoding_ = platform::TEncoding::SystemCodePage;
    FirstShow firstShow_;
    // The roster is there but could not be read: "登　録" would replace what nobody has seen.
    bool unread_ = false;
    // The roster's bytes as read, nothing when there was none: "登　録" asks before it replaces
    // a file that another copy of the program has changed since.
    std::optional<QByteArray> read_;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    controls::TShadowLabel* ShadowLabel4 = nullptr;
    QPlainTextEdit* memBINGO = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace app
