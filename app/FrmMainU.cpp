#include "app/FrmMainU.h"

#include "app/CommonU.h"
#include "app/FormHelpers.h"
#include "app/FrmSettingU.h"
#include "app/FrmSpU.h"
#include "app/ProgramFolder.h"
#include "controls/NumberEdit.h"
#include "controls/ShadoLbl.h"
#include "controls/WakuLabel.h"
#include "platform/core/Handler.h"
#include "platform/widgets/Color.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MessageDlg.h"
#include "sound/MediaPlayer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace app {

using platform::mbNo;
using platform::mbOK;
using platform::mbYes;
using platform::TaskMessageDlg;
using platform::TMsgDlgType;

namespace {

const QString kHeading = QStringLiteral("BINGO!");

constexpr int kRollInterval = 50;
// Distances of the roll buttons from the bottom and right edges of the board panel.
constexpr int kRollButtonBottom = 8;
constexpr int kRollButtonRight = 18;
constexpr int kRollButtonWidth = 198;
constexpr int kRollButtonHeight = 67;

controls::TCustomLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect bounds)
{
    auto* label = new controls::TCustomLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTransparent(true);
    // The design's bounds and gaps stay: the stand-in face sets Japanese wider than the design
    // face did, so the caption is narrowed to the label's width, and its line, taller than the
    // design's, is centred on the label so the characters lie within it.
    label->SetAutoSize(false);
    label->SetLayout(platform::tlCenter);
    label->setFont(platform::NarrowedToFit(platform::PixelFont(platform::kFontTahoma, 19), caption, bounds.width()));
    label->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    label->SetCaption(caption);
    return label;
}

controls::TNumberEdit* makeNumberEdit(QWidget* parent, const char* name, long double value, QRect bounds)
{
    auto* edit = new controls::TNumberEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(platform::PixelFont(platform::kFontTahoma, 24));
    edit->setGeometry(bounds);
    // The stored order of the form design: the limits first, then the value.
    edit->SetLimit(true);
    edit->SetLimitOptions(controls::loMax | controls::loMin);
    edit->SetMax(99);
    edit->SetMin(1);
    edit->SetValue(value);
    return edit;
}

// The highest number of the game, from its field; the field's limits keep it within 1 to 99.
std::int32_t highestNumber(const controls::TNumberEdit* edit)
{
    return std::int32_t(std::clamp<qint64>(WholeValue(edit->Value()), INT32_MIN, INT32_MAX));
}

QString cellName(std::int32_t n)
{
    return QStringLiteral("lblNo%1").arg(n, 2, 10, QChar(u'0'));
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    buildForm();
}

// The session goes with the window, at the program's orderly end, and forgets the kept game.
TFrmMain::~TFrmMain() = default;

void TFrmMain::buildForm()
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("BINGO"));
    setFont(platform::PixelFont(platform::kFontTahoma, 11));
    setBackground(this, platform::clMoneyGreen);

    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    N1 = menuBar()->addAction(QStringLiteral("チャンスイベント設定"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, platform::Handler(this, &TFrmMain::N1Click));

    // A window shortcut, so F11 works whichever control has the focus.
    actFullScreen = new QAction(this);
    actFullScreen->setObjectName(QStringLiteral("actFullScreen"));
    actFullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    actFullScreen->setShortcutContext(Qt::WindowShortcut);
    addAction(actFullScreen);
    connect(actFullScreen, &QAction::triggered, this, platform::Handler(this, &TFrmMain::ToggleFullScreen));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("FrmMainClient"));
    setCentralWidget(client);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel4 = new QWidget(client);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(43);
    ShadowLabel4 = MakeTitleBar(Panel4, QStringLiteral("ＴＯＲＡＭＵ"));

    auto* middle = new QWidget(client);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel1 = new QWidget(middle);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The display fills its panel (eventFilter) without a layout of its own: a caption write
    // asks the label's layout to recompute, and the roll writes 20 captions a second.
    Panel1->installEventFilter(this);
    lblNo = new controls::TWakuLabel(Panel1);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    lblNo->SetAutoSize(false);
    lblNo->SetOutline(true);
    lblNo->SetOutlineColor(platform::clBlue);
    lblNo->SetColor(platform::clWhite);
    lblNo->SetTransparent(false);
    lblNo->SetAlignment(platform::taCenter);
    lblNo->SetLayout(platform::tlCenter);
    lblNo->SetFontColor(platform::clWindowText);
    lblNo->setFont(platform::PixelFont(platform::kFontBigNumber, 171));
    lblNo->SetCaption(QString());

    pnlAllNo = new QWidget(middle);
    pnlAllNo->setObjectName(QStringLiteral("pnlAllNo"));
    pnlAllNo->setFixedWidth(550);
    setBackground(pnlAllNo, platform::clMoneyGreen);
    pnlAllNo->installEventFilter(this);
    bbtnStart = makeButton(pnlAllNo, "bbtnStart", QStringLiteral("スタート"), 21);
    bbtnEnd = makeButton(pnlAllNo, "bbtnEnd", QStringLiteral("ストップ"), 21);
    bbtnStart->setEnabled(false);
    bbtnEnd->setEnabled(false);
    connect(bbtnStart, &QPushButton::clicked, this, platform::Handler(this, &TFrmMain::bbtnStartClick));
    connect(bbtnEnd, &QPushButton::clicked, this, platform::Handler(this, &TFrmMain::bbtnEndClick));

    row->addWidget(Panel1, 1);
    row->addWidget(pnlAllNo);

    Panel2 = new QWidget(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(75);
    setBackground(Panel2, platform::clSkyBlue);
    buildSettingsBar(Panel2);

    column->addWidget(Panel4);
    column->addWidget(middle, 1);
    column->addWidget(Panel2);

    setTabOrder(nedtMax, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, nedtPar);
    setTabOrder(nedtPar, bbtnStart);
    setTabOrder(bbtnStart, bbtnEnd);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, platform::Handler(this, &TFrmMain::Timer1Timer));

    MediaPlayer1 = new sound::TMediaPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer2 = new sound::TMediaPlayer(this);
    MediaPlayer2->setObjectName(QStringLiteral("MediaPlayer2"));
    MediaPlayer3 = new sound::TMediaPlayer(this);
    MediaPlayer3->setObjectName(QStringLiteral("MediaPlayer3"));
    connect(MediaPlayer1, &sound::TMediaPlayer::OnNotify, this, platform::Handler(this, &TFrmMain::MediaPlayer1Notify));

    // Design client area 1080 x 651; the window opens maximized.
    client->resize(1080, 651);
    resize(1080, 651 + menuBar()->sizeHint().height());
}

void TFrmMain::buildSettingsBar(QWidget* panel)
{
    Label1 = makeLabel(panel, "Label1", QStringLiteral("最大値"), QRect(12, 26, 57, 23));
    nedtMax = makeNumberEdit(panel, "nedtMax", 72, QRect(80, 20, 51, 37));

    BitBtn3 = makeButton(panel, "BitBtn3", QStringLiteral("開　始"), 19, QRect(134, 20, 105, 37));
    connect(BitBtn3, &QPushButton::clicked, this, platform::Handler(this, &TFrmMain::BitBtn3Click));

    Label2 = makeLabel(panel, "Label2", QStringLiteral("さじ加減"), QRect(250, 26, 65, 23));
    nedtPar = makeNumberEdit(panel, "nedtPar", 15, QRect(326, 20, 51, 37));
    Label3 = makeLabel(panel, "Label3", QStringLiteral("％"), QRect(383, 28, 19, 23));
    // Each number field is named by the label beside it, for screen readers.
    Label1->setBuddy(nedtMax);
    Label2->setBuddy(nedtPar);

    BitBtn4 = makeButton(panel, "BitBtn4", QStringLiteral("終　了"), 19, QRect(421, 20, 105, 37));
    connect(BitBtn4, &QPushButton::clicked, this, platform::Handler(this, &TFrmMain::BitBtn4Click));
}

void TFrmMain::placeRollButtons()
{
    const int h = pnlAllNo->height();
    const int w = pnlAllNo->width();
    bbtnStart->setGeometry(10, h - kRollButtonBottom - kRollButtonHeight, kRollButtonWidth, kRollButtonHeight);
    bbtnEnd->setGeometry(w - kRollButtonRight - kRollButtonWidth, h - kRollButtonBottom - kRollButtonHeight,
                         kRollButtonWidth, kRollButtonHeight);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The roll buttons keep to the lower corners of the board panel; the display fills its own.
    if (watched == pnlAllNo && event->type() == QEvent::Resize)
        placeRollButtons();
    if (watched == Panel1 && event->type() == QEvent::Resize)
        lblNo->setGeometry(Panel1->rect());
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShow_.take()) {
        platform::RunHandler([this] { FormShow(); });
    }
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    bool close = false;
    platform::RunHandler([&] { close = FormCloseQuery(); });
    if (!close) {
        event->ignore();
        return;
    }
    platform::RunHandler([this] { FormClose(); });
    event->accept();
}

void TFrmMain::FormShow()
{
    InitMain();
}

void TFrmMain::InitMain()
{
    session_.StartUp();
    bbtnStart->setEnabled(false);
    bbtnEnd->setEnabled(false);
    offerKeptGame();
    const QString folder = ProgramFolder();
    openPlayer(MediaPlayer1, folder, QStringLiteral("start.mp3"));
    openPlayer(MediaPlayer2, folder, QStringLiteral("pause.mp3"));
    openPlayer(MediaPlayer3, folder, QStringLiteral("setok.mp3"));
}

void TFrmMain::openPlayer(sound::TMediaPlayer* player, const QString& folder, const QString& file)
{
    player->Close();
    player->SetFileName(folder + file);
    player->Open();
}

bool TFrmMain::FormCloseQuery()
{
    return TaskMessageDlg(TMsgDlgType::mtInformation, kHeading, QStringLiteral("BINGOを終了しますか？"), mbYes | mbNo)
           != platform::mrNo;
}

void TFrmMain::FormClose()
{
    session_.Close();
}

void TFrmMain::BitBtn3Click()
{
    if (TaskMessageDlg(TMsgDlgType::mtInformation, kHeading,
                       QStringLiteral("BINGOを開始しますか？（ゲーム中の場合は初期化されます）"), mbYes | mbNo)
        == platform::mrNo)
        return;
    lblNo->SetCaption(QString());
    const QString keepFailure = session_.NewGame(highestNumber(nedtMax), nedtMax->Value(), nedtPar->Value());
    MakeAllNo();
    bbtnStart->setEnabled(true);
    bbtnEnd->setEnabled(false);
    ReportKeepFailure(keepFailure);
}

int TFrmMain::fitFontSize(int startSize, int availableWidth) const
{
    // Only the width of "99" counts, whatever the highest number; never below 8 points.
    QFont probe = font();
    int size = startSize;
    for (;;) {
        probe.setPointSize(size);
        if (QFontMetrics(probe).horizontalAdvance(QStringLiteral("99")) <= availableWidth || size < 9)
            return size;
        --size;
    }
}

void TFrmMain::MakeAllNo()
{
    QFont displayFont = lblNo->font();
    displayFont.setPointSize(fitFontSize(300, lblNo->width() - 5));
    lblNo->setFont(displayFont);

    for (std::int32_t i = 1;; ++i) {
        QWidget* old = pnlAllNo->findChild<QWidget*>(cellName(i), Qt::FindDirectChildrenOnly);
        if (!old)
            break;
        delete old;
    }

    const int W = pnlAllNo->width() / 10;
    const std::int32_t n = highestNumber(nedtMax);
    const int R = n <= 10 ? 1 : n / 10 + (n % 10 != 0 ? 1 : 0);
    const int S = std::min(pnlAllNo->height() / R, W);

    QFont cellFont = pnlAllNo->font();
    cellFont.setPointSize(fitFontSize(18, W - 2));

    for (std::int32_t i = 1; i <= n; ++i) {
        auto* cell = new controls::TWakuLabel(pnlAllNo);
        cell->setObjectName(cellName(i));
        cell->SetAutoSize(false);
        cell->SetTransparent(false);
        cell->setFont(cellFont);
        cell->SetFontColor(platform::clBlack);
        cell->SetColor(platform::clWhite);
        cell->SetAlignment(platform::taCenter);
        cell->SetLayout(platform::tlCenter);
        cell->SetCaption(QString::number(i));
        const int c = (i - 1) % 10;
        const int r = (i - 1) / 10;
        cell->SetBounds(c * W + 1, r * S + 1, W - 2, S - 2);
        cell->SetWordWrap(true);
        cell->SetOutline(true);
        cell->SetOutlineColor(platform::clBlack);
        cell->show();
    }
    // The roll buttons lie over the cells where they overlap.
    bbtnStart->raise();
    bbtnEnd->raise();
}

void TFrmMain::highlightNo(std::int32_t n)
{
    if (auto* cell = pnlAllNo->findChild<controls::TWakuLabel*>(cellName(n), Qt::FindDirectChildrenOnly)) {
        cell->SetColor(platform::clSkyBlue);
        // What the colour tells the eye; an uncalled cell is named by its caption alone.
        cell->setAccessibleName(QStringLiteral("%1 (呼出済)").arg(n));
    }
}

void TFrmMain::BitBtn4Click()
{
    close();
}

void TFrmMain::bbtnStartClick()
{
    session_.StartRoll();
    MediaPlayer1->Previous();
    MediaPlayer1->Play();
    bbtnStart->setEnabled(false);
    bbtnEnd->setEnabled(true);
    Timer1->setInterval(kRollInterval);
    Timer1->start();
}

void TFrmMain::Timer1Timer()
{
    lblNo->SetCaption(QString::number(session_.Roll()));
}

void TFrmMain::MediaPlayer1Notify()
{
    // The roll music loops only when it has played to its end, not when "ストップ" cut it.
    if (MediaPlayer1->Position() >= MediaPlayer1->Length()) {
        MediaPlayer1->Previous();
        MediaPlayer1->Play();
    }
}

void TFrmMain::bbtnEndClick()
{
    MediaPlayer1->Stop();
    MediaPlayer2->Previous();
    MediaPlayer2->Play();
    Timer1->setInterval(0);
    Timer1->stop();
    // A stop before the first tick settles a number drawn from the snapshot there and then.
    if (!session_.Rolled())
        Timer1Timer();
    DecideNo();
}

void TFrmMain::DecideNo()
{
    const TSettled settled = session_.Settle(WholeValue(nedtPar->Value()), nedtMax->Value(), nedtPar->Value(),
                                             [this](const QString& noList) { return handToMember(noList); });
    if (!settled.called) {
        TaskMessageDlg(TMsgDlgType::mtInformation, kHeading, QStringLiteral("指定しないなんてもったいない！"), mbOK);
        bbtnEnd->setEnabled(false);
        bbtnStart->setEnabled(true);
        return;
    }
    // The kept game is on disk by now; the stop's sound had already started.
    highlightNo(settled.number);
    bbtnEnd->setEnabled(false);
    if (settled.over) {
        TaskMessageDlg(TMsgDlgType::mtInformation, kHeading, QStringLiteral("数字は全て選択されました。"), mbOK);
        bbtnStart->setEnabled(false);
        session_.Forget();
    } else {
        bbtnStart->setEnabled(true);
    }
    ReportKeepFailure(settled.keepFailure);
}

std::optional<TChanceChoice> TFrmMain::handToMember(const QString& noList)
{
    lblNo->SetCaption(QStringLiteral("！"));
    auto dialog = std::make_unique<TFrmSp>(this);
    dialog->SetNOLST(noList);
    dialog->SetFMENBER(&session_.Fsl());
    MediaPlayer3->Stop();
    MediaPlayer3->Previous();
    MediaPlayer3->Play();
    if (dialog->exec() != platform::mrOk)
        return std::nullopt;
    lblNo->SetCaption(QString::number(dialog->NO()));
    return TChanceChoice{dialog->NO(), dialog->Member()};
}

void TFrmMain::offerKeptGame()
{
    const std::optional<KeptGame> game = session_.TakeKeptGame();
    if (!game)
        return;
    if (TaskMessageDlg(TMsgDlgType::mtInformation, kHeading,
                       QStringLiteral("前回のゲームが途中で終わっています。続きから再開しますか？"), mbYes | mbNo)
        == platform::mrNo) {
        session_.Forget();
        return;
    }
    restoreGame(*game);
}

void TFrmMain::restoreGame(const KeptGame& game)
{
    session_.Restore(game);
    // The board is laid out for the game's own highest number, whatever the field says now.
    nedtMax->SetValue(game.highest);
    MakeAllNo();
    for (const KeptCall& call : game.calls)
        highlightNo(call.number);
    nedtMax->SetValue(game.maxField);
    nedtPar->SetValue(game.parField);
    const std::optional<std::int32_t> last = session_.Settled();
    lblNo->SetCaption(last ? QString::number(*last) : QString());
    bbtnEnd->setEnabled(false);
    bbtnStart->setEnabled(session_.Game().HasUncalled());
}

void TFrmMain::ToggleFullScreen()
{
    // Only the full-screen state flips: leaving it brings back the window as it was, maximized
    // as it opens (or as the operator left it). The panels follow as on any resize.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TFrmMain::N1Click()
{
    auto editor = std::make_unique<TFrmSetting>(this);
    editor->exec();
}

} // namespace app
