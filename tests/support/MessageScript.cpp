/*
 * Stands in for the person at the message boxes: each box is recorded, passed to the hook and then
 * answered from a queue.
 */
#include "tests/support/MessageScript.h"

namespace bingotest {

MessageScript::MessageScript()
{
    platform::SetMessageAnswerer([this](const platform::MessageRecord& m) { return answer(m); });
}

MessageScript::~MessageScript()
{
    // The installed lambda captures this object, so it must be gone before the object is.
    platform::SetMessageAnswerer({});
}

void MessageScript::AnswerNext(int modalResult)
{
    answers_.append(modalResult);
}

void MessageScript::OnShow(std::function<void(const platform::MessageRecord&)> hook)
{
    hook_ = std::move(hook);
}

QStringList MessageScript::Texts() const
{
    QStringList texts;
    for (const auto& m : shown_)
        texts.append(m.text);
    return texts;
}

QStringList MessageScript::Errors() const
{
    QStringList texts;
    for (const auto& m : shown_)
        if (m.kind == platform::TMsgDlgType::mtError)
            texts.append(m.text);
    return texts;
}

int MessageScript::answer(const platform::MessageRecord& m)
{
    shown_.append(m);
    if (hook_)
        hook_(m);
    // Only a box with a Yes button uses up a queued answer; an OK box shown in between leaves the
    // queue for the next question.
    if (m.buttons & platform::mbYes) {
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return platform::mrYes;
    }
    return platform::mrOk;
}

} // namespace bingotest
