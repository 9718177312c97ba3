#pragma once
// The texts of the program's message boxes, as tests expect to see them.

#include <QString>

namespace bingotest {

inline const QString kNewGame = QStringLiteral("BINGOを開始しますか？（ゲーム中の場合は初期化されます）");
inline const QString kQuit = QStringLiteral("BINGOを終了しますか？");
inline const QString kAllCalled = QStringLiteral("数字は全て選択されました。");
inline const QString kNoChoice = QStringLiteral("指定しないなんてもったいない！");
inline const QString kCannot = QStringLiteral("その数は指定できません。");
inline const QString kNothing = QStringLiteral("数値が指定されていませんよ。");
inline const QString kResume = QStringLiteral("前回のゲームが途中で終わっています。続きから再開しますか？");
inline const QString kNeedOneLine = QStringLiteral("最低一行は入力が必要です。");
inline const QString kChangedElsewhere = QStringLiteral("チャンスイベント設定のファイルが他で変更されています。上書きしますか？");

} // namespace bingotest
