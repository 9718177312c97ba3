#pragma once
// A locale made the user's for as long as the object lives: generated once per test program
// with localedef into a private folder (LOCPATH), so no locale needs to be installed.

#include <QByteArray>
#include <QString>

namespace bingotest {

class UserLocale {
public:
    // name: "ja_JP.UTF-8", made from the locale source and character map it names, or "C".
    explicit UserLocale(const QString& name);
    ~UserLocale();
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    // Empty when the locale is in force; otherwise why it could not be made.
    const QString& Failure() const { return failure_; }

private:
    QString failure_;
    QByteArray oldLocPath_, oldAll_, oldLanguage_;
    bool hadLocPath_ = false, hadAll_ = false, hadLanguage_ = false;
};

} // namespace bingotest
