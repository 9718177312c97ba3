#pragma once
// Answers the program's message boxes in a test and keeps what they showed.

#include "platform/widgets/MessageDlg.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace bingotest {

class MessageScript {
public:
    // Installs itself as the answerer; by default every question is answered Yes.
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    // The answer to the next question (a box with Yes and No); later ones fall back to Yes.
    void AnswerNext(int modalResult);
    // Runs with each box as it is shown (inside its modal moment), before the answer.
    void OnShow(std::function<void(const platform::MessageRecord&)> hook);

    const QList<platform::MessageRecord>& Shown() const { return shown_; }
    QStringList Texts() const;
    QStringList Errors() const;   // texts of default error reports
    void Clear() { shown_.clear(); }

private:
    int answer(const platform::MessageRecord& m);
    QList<platform::MessageRecord> shown_;
    QList<int> answers_;
    std::function<void(const platform::MessageRecord&)> hook_;
};

} // namespace bingotest
