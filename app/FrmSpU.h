#pragma once
// The chance dialog: names a member of the roster and takes the number the member chooses.
//
// The design's properties `_NOLST`, `_NO`, `_FMENBER` lose their leading underscore (one before a
// capital is reserved in C++). The modal result is mrOk on a choice and mrCancel from the close
// box; Esc does nothing. The chime stops in done(), which every way of closing passes. After a
// failed "hit.mp3" the list is still built and the member still named. A value whose integer
// part does not fit 64 bits is refused with "その数は指定できません。".

#include "app/FirstShow.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

namespace controls {
class TNumberEdit;
class TWakuLabel;
} // namespace controls

namespace sound {
class TMediaPlayer;
}

namespace app {

class TFrmSp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSp(QWidget* owner);
    ~TFrmSp() override;

    // The dialog's three properties (the names drop the leading underscore of the design:
    // an underscore before a capital is reserved in C++).
    const QString& NOLST() const { return FNOLST; }
    void SetNOLST(const QString& list) { FNOLST = list; }
    std::int32_t NO() const { return FNO; }
    void SetNO(std::int32_t no) { FNO = no; }
    const QStringList* FMENBER() const { return FMENBER_; }
    void SetFMENBER(const QStringList* roster) { FMENBER_ = roster; }
    // The member the chance named; empty until one is named.
    const QString& Member() const { return member_; }

    // Event handlers, named as the form design names them.
    void FormShow();
    void FormClose();
    void btnOKClick();
    void btnClearClick();
    void btn1Click(int tag);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void playHit();
    void nameMember();
    void refuse(const QString& text);

    QString FNOLST;
    std::int32_t FNO = 0;
    const QStringList* FMENBER_ = nullptr;
    QStringList FslNO;
    QString member_;
    FirstShow firstShow_;
    bool soundOpen_ = false;

    QFrame* Shape1 = nullptr;
    controls::TWakuLabel* lblMsg = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
    controls::TNumberEdit* nedtNo = nullptr;
    std::array<QPushButton*, 10> digitButtons{};
    QPushButton* btnClear = nullptr;
    sound::TMediaPlayer* MediaPlayer1 = nullptr;
};

} // namespace app
