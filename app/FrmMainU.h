#pragma once
// The main window: settings bar, game buttons, big number display, board, roll timer.

#include "app/FirstShow.h"
#include "app/KeptGame.h"
#include "engine/BINGOGame.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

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

class TKeptGameFile;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    const engine::TBINGOGame& Game() const { return game_; }
    const QStringList& Roster() const { return Fsl; }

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
    // The kept game: offered back at start-up, written at each visible change, forgotten at a
    // normal end.
    void offerKeptGame();
    void restoreGame(const KeptGame& game);
    // Writes the game; the text of a failure to report (only the first of a run of them), for
    // the caller to throw once the board is up to date.
    QString keepGame();
    void forgetGame();
    void buildSettingsBar(QWidget* panel);
    void placeRollButtons();

    engine::TBINGOGame game_;
    QStringList Fsl;
    FirstShow firstShow_;
    // A tick of the current roll has put a number of its snapshot on the display.
    bool rollShown_ = false;
    std::unique_ptr<TKeptGameFile> keptFile_;
    KeptGame kept_;
    // The last write of the kept game failed and was reported; the next failure is not.
    bool keepFailed_ = false;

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
