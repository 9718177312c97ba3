#include "app/FrmMainU.h"

#include "app/CommonU.h"
#include "app/Fonts.h"
#include "controls/NumberEdit.h"
#include "platform/Application.h"
#include "platform/Color.h"
#include "platform/MessageDlg.h"
#include "platform/NumberText.h"
#include "platform/Random.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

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

void setBackground(QWidget* w, platform::TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, platform::ToQColor(color));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(PixelFont(kFontTahoma, pixels));
    return button;
}

controls::TNumberEdit* makeNumberEdit(QWidget* parent, const char* name, long double value)
{
    auto* edit = new controls::TNumberEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(PixelFont(kFontTahoma, 24));
    // The stored order of the form design: the limits first, then the value.
    edit->SetLimit(true);
    edit->SetLimitOptions(controls::loMax | controls::loMin);
    edit->SetMax(99);
    edit->SetMin(1);
    edit->SetValue(value);
    return edit;
}

// A number field's value, cut toward zero.
std::int32_t truncatedValue(const controls::TNumberEdit* edit)
{
    return std::int32_t(std::trunc(edit->Value()));
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent), game_([](int range) { return platform::Random(range); }, [] { platform::Randomize(); })
{
    buildForm();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::buildForm()
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("BINGO"));
    setFont(PixelFont(kFontTahoma, 11));
    setBackground(this, platform::clMoneyGreen);

    N1 = menuBar()->addAction(QStringLiteral("チャンスイベント設定"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, platform::Handler(this, &TFrmMain::N1Click));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("FrmMainClient"));
    setCentralWidget(client);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel4 = new QWidget(client);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(43);
    auto* titleLayout = new QVBoxLayout(Panel4);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    // TODO(title bar): the gradient shadow label; its caption shows plainly until then.
    ShadowLabel4 = makeLabel(Panel4, "ShadowLabel4", QStringLiteral("ＴＯＲＡＭＵ"));
    ShadowLabel4->setAlignment(Qt::AlignCenter);
    ShadowLabel4->setFont(PixelFont(kFontGothic, 27));
    titleLayout->addWidget(ShadowLabel4);

    auto* middle = new QWidget(client);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel1 = new QWidget(middle);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* displayLayout = new QVBoxLayout(Panel1);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    // TODO(big display): the outlined label; a plain label shows the number until then.
    lblNo = makeLabel(Panel1, "lblNo", QString());
    lblNo->setAlignment(Qt::AlignCenter);
    lblNo->setFont(PixelFont(kFontBigNumber, 171));
    setBackground(lblNo, platform::clWhite);
    displayLayout->addWidget(lblNo);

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

    // Design client area 1080 x 651; the window opens maximized.
    client->resize(1080, 651);
    resize(1080, 651 + menuBar()->sizeHint().height());
}

void TFrmMain::buildSettingsBar(QWidget* panel)
{
    const QFont barFont = PixelFont(kFontTahoma, 19);
    Label1 = makeLabel(panel, "Label1", QStringLiteral("最大値"));
    Label1->setGeometry(12, 26, 57, 23);
    Label1->setFont(barFont);

    nedtMax = makeNumberEdit(panel, "nedtMax", 72);
    nedtMax->setGeometry(80, 20, 51, 37);

    BitBtn3 = makeButton(panel, "BitBtn3", QStringLiteral("開　始"), 19);
    BitBtn3->setGeometry(134, 20, 105, 37);
    connect(BitBtn3, &QPushButton::clicked, this, platform::Handler(this, &TFrmMain::BitBtn3Click));

    Label2 = makeLabel(panel, "Label2", QStringLiteral("さじ加減"));
    Label2->setGeometry(250, 26, 65, 23);
    Label2->setFont(barFont);

    nedtPar = makeNumberEdit(panel, "nedtPar", 15);
    nedtPar->setGeometry(326, 20, 51, 37);

    Label3 = makeLabel(panel, "Label3", QStringLiteral("％"));
    Label3->setGeometry(383, 28, 19, 23);
    Label3->setFont(barFont);

    BitBtn4 = makeButton(panel, "BitBtn4", QStringLiteral("終　了"), 19);
    BitBtn4->setGeometry(421, 20, 105, 37);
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
    // The roll buttons keep to the lower corners of the board panel.
    if (watched == pnlAllNo && event->type() == QEvent::Resize)
        placeRollButtons();
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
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
    Fsl.clear();
    RosterStartup(Fsl);
    bbtnStart->setEnabled(false);
    bbtnEnd->setEnabled(false);
    // TODO(sound): open the three players from the program's folder.
}

bool TFrmMain::FormCloseQuery()
{
    return TaskMessageDlg(TMsgDlgType::mtInformation, kHeading, QStringLiteral("BINGOを終了しますか？"), mbYes | mbNo)
           != platform::mrNo;
}

void TFrmMain::FormClose()
{
    Fsl.clear();
}

void TFrmMain::BitBtn3Click()
{
    if (TaskMessageDlg(TMsgDlgType::mtInformation, kHeading,
                       QStringLiteral("BINGOを開始しますか？（ゲーム中の場合は初期化されます）"), mbYes | mbNo)
        == platform::mrNo)
        return;
    const std::int32_t highest = truncatedValue(nedtMax);
    lblNo->setText(QString());
    RosterReload(Fsl);
    game_.ResetPool(highest);
    // TODO(board): fit the big display's font and lay out the board (MakeAllNo).
    game_.Seed();
    bbtnStart->setEnabled(true);
    bbtnEnd->setEnabled(false);
    game_.SetZansu(truncatedValue(nedtMax));
}

void TFrmMain::BitBtn4Click()
{
    close();
}

void TFrmMain::bbtnStartClick()
{
    game_.StartRoll();
    rollShown_ = false;
    // TODO(sound): rewind and play the roll music.
    bbtnStart->setEnabled(false);
    bbtnEnd->setEnabled(true);
    Timer1->setInterval(kRollInterval);
    Timer1->start();
}

void TFrmMain::Timer1Timer()
{
    lblNo->setText(QString::number(game_.RollNo()));
    rollShown_ = true;
}

void TFrmMain::bbtnEndClick()
{
    // TODO(sound): stop the roll music, rewind and play the stop sound.
    Timer1->setInterval(0);
    Timer1->stop();
    // A stop before the first tick settles a number drawn from the snapshot there and then.
    if (!rollShown_)
        Timer1Timer();
    DecideNo();
}

void TFrmMain::DecideNo()
{
    // TODO(chance): the chance test and the chance dialog come before the settle.
    const std::int32_t n = platform::StrToInt(lblNo->text());
    game_.CallNo(n);
    // TODO(board): highlight the cell of n.
    const bool remaining = game_.HasUncalled();
    bbtnEnd->setEnabled(false);
    if (!remaining) {
        TaskMessageDlg(TMsgDlgType::mtInformation, kHeading, QStringLiteral("数字は全て選択されました。"), mbOK);
        bbtnStart->setEnabled(false);
    } else {
        bbtnStart->setEnabled(true);
    }
}

void TFrmMain::N1Click()
{
    // TODO(roster editor): open the roster editor modally.
}

} // namespace app
