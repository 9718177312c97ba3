#pragma once
// Every failure the program meets is one of these: an exception that carries the text the
// operator reads in the default error report.

#include <QString>
#include <QByteArray>
#include <exception>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A number text that does not read as a number.
class ConvertError : public Exception { using Exception::Exception; };
// The roster file cannot be opened for reading.
class FileOpenError : public Exception { using Exception::Exception; };
// The roster file cannot be created or emptied for writing.
class FileCreateError : public Exception { using Exception::Exception; };
// Bytes that do not decode in an encoding that admits no replacement.
class EncodingError : public Exception { using Exception::Exception; };
// A folder path that cannot be used.
class PathError : public Exception { using Exception::Exception; };
// An index outside a list.
class ListError : public Exception { using Exception::Exception; };
// A sound player that cannot do what it was asked.
class MediaError : public Exception { using Exception::Exception; };
// An object assigned from one of an unrelated class.
class AssignError : public Exception { using Exception::Exception; };

// The conversion error of an integer and of a float reading, with the offending text.
[[noreturn]] void ThrowNotInteger(const QString& text);
[[noreturn]] void ThrowNotFloat(const QString& text);

} // namespace platform
