#pragma once
// The main window: settings bar, game buttons, big number display, board, roll timer.

#include "app/FirstShow.h"
#include "app/GameSession.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>

class QPushButton;
class QTimer;
class QWidget;
class QAction;

namespace controls {
class TCustomLabel;
class TNumberEdit;
class TShadowLabel;
class TWakuLabel;
} // namespace controls

namespace sound {
class TMediaPlayer;
}

namespace app {

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    const TGameSession& Session() const { return session_; }
    const engine::TBINGOGame& Game() const { return session_.Game(); }
    const QStringList& Roster() const { return session_.Fsl(); }

    // Event handlers, named as the form design names them.
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void BitBtn3Click();
    void BitBtn4Click();
    void bbtnStartClick();
    void Timer1Timer();
    void bbtnEndClick();
    void N1Click();
    void MediaPlayer1Notify();
    // F11: the window over the whole screen without its frame (projector mode), and back.
    void ToggleFullScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitMain();
    void MakeAllNo();
    void DecideNo();
    void openPlayer(sound::TMediaPlayer* player, const QString& folder, const QString& file);
    int fitFontSize(int startSize, int availableWidth) const;
    void highlightNo(std::int32_t n);
    void buildForm();
    // The kept game offered back at start-up, and shown as it was when taken.
    void offerKeptGame();
    void restoreGame(const KeptGame& game);
    // The chance's hand-off: "！", the chance dialog with its fanfare, and the member's choice.
    std::optional<TChanceChoice> handToMember(const QString& noList);
    void buildSettingsBar(QWidget* panel);
    void placeRollButtons();

    // The game and its life; the window only shows it.
    TGameSession session_;
    FirstShow firstShow_;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* pnlAllNo = nullptr;
    controls::TShadowLabel* ShadowLabel4 = nullptr;
    controls::TWakuLabel* lblNo = nullptr;
    controls::TCustomLabel* Label1 = nullptr;
    controls::TCustomLabel* Label2 = nullptr;
    controls::TCustomLabel* Label3 = nullptr;
    controls::TNumberEdit* nedtMax = nullptr;
    controls::TNumberEdit* nedtPar = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* bbtnStart = nullptr;
    QPushButton* bbtnEnd = nullptr;
    QAction* N1 = nullptr;
    QAction* actFullScreen = nullptr;
    QTimer* Timer1 = nullptr;
    sound::TMediaPlayer* MediaPlayer1 = nullptr;
    sound::TMediaPlayer* MediaPlayer2 = nullptr;
    sound::TMediaPlayer* MediaPlayer3 = nullptr;
};

} // namespace app
