#pragma once
// Dispatch operations: functions registered by subsystem with their needs. Name, dispatch
// number, argument count and by-reference positions come from protocol/'s table of
// operations; a registration
// says whether the operation may run before the login, in which transaction, and which
// right it needs. Each subsystem has one register function, called from one place.

#include "Messages.h"
#include "Operations.h"

#include <QHash>
#include <QString>
#include <stdexcept>

namespace server {

class Session;

// A request the session will not carry out; answered with its text and code.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &text, wire::ErrorCode code = wire::ErrorCode::Refused)
        : std::runtime_error(text.toStdString()), m_code(code) {}
    wire::ErrorCode code() const { return m_code; }

private:
    wire::ErrorCode m_code;
};

// An integer argument or parameter as the client sent it: a whole number within the 32-bit
// range that the interface declares its integers with, sent as an integer, a decimal or
// double without a fraction, or its digits. Nothing for anything else (a fraction, a
// Boolean, a date, out of range): such a value is refused, never rounded or converted.
enum class IntegerReading { Whole, NotWhole, OutOfRange };
IntegerReading readIntegerArgument(const QVariant &sent, qint64 &value);

// The arguments of one dispatch operation (their count is checked before it runs), read
// by their names in protocol's table with their types checked, and its answer. A name the
// operation does not have, or one read as a type it is not declared with, is a fault of the
// server (std::logic_error); a value the client sent of the wrong type is refused.
class OperationArgs {
public:
    OperationArgs(const wire::OperationInfo &info, const wire::Request &request, wire::Answer &answer)
        : m_info(info), m_request(request), m_answer(answer) {}

    // False for an optional trailing argument an older client left out.
    bool has(const char *name) const;
    // A text argument: text, or empty for null; anything else is refused.
    QString text(const char *name) const;
    // An integer or variant argument: a whole number, sent as a number or as its digits.
    qint64 integer(const char *name) const;
    // A variant argument (text, number or Boolean), as text.
    QString valueText(const char *name) const;
    // Answers a by-reference argument; refused when the client did not send it by reference.
    void setRef(const char *name, const QVariant &value);
    void setResult(const QVariant &value) { m_answer.result = value; }
    // True when the answer carries a negative result code in the operation's declared
    // result (its by-reference result argument, else its function result): a refusal,
    // whose writes the dispatcher takes back.
    bool answersRefusal() const;

private:
    // The position of the named argument, which must be declared with one of the types.
    int position(const char *name, std::initializer_list<wire::ArgumentType> types) const;
    [[noreturn]] void refuse(int i, const QString &what) const;

    const wire::OperationInfo &m_info;
    const wire::Request &m_request;
    wire::Answer &m_answer;
};

using OperationFunction = void (*)(Session &session, OperationArgs &args);

enum class TransactionKind { None, Read, Write };

// Rights as the login defines them: 0 administrator, 10 accounting supervisor, 1..999 a
// position of the operator's rights string, 1000 and up always granted.
inline constexpr int kNoRight = -1;

struct OperationNeeds {
    bool beforeLogin = false;   // may run before the operator's password is checked
    TransactionKind transaction = TransactionKind::Write;
    int right = kNoRight;       // the right the operator must hold
};

struct Operation {
    QString name;
    int number = 0;
    int arguments = 0;          // the most it takes
    int optionalArguments = 0;  // of which the last ones may be left out
    QList<int> byRef;           // the positions of its by-reference arguments
    const wire::OperationInfo *info = nullptr;   // its entry in protocol's table
    OperationFunction run = nullptr;
    OperationNeeds needs;
};

// Refuses a request whose by-reference arguments are not the ones the operation has.
void checkByRef(const Operation &operation, const wire::Request &request);

class OperationRegistry {
public:
    // Takes number and argument count from protocol/'s table. Throws std::logic_error for
    // a name the table does not hold (or holds without its arguments) or one registered twice:
    // the server does not start then.
    void add(const QString &name, OperationFunction run, OperationNeeds needs);
    const Operation *find(const QString &name) const;
    QList<const Operation *> all() const;

private:
    QHash<QString, Operation> m_byName;
};

} // namespace server
