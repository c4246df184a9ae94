#pragma once
// Dispatch operations: functions registered by subsystem with their needs. Name, dispatch
// number, argument count and by-reference positions come from protocol/'s table of
// operations; a registration
// says whether the operation may run before the login, in which transaction, and which
// right it needs. Each subsystem has one register function, called from one place.

#include "Messages.h"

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

// The arguments of one dispatch operation (their count is checked before it runs),
// read with their types checked, and its answer.
class OperationArgs {
public:
    OperationArgs(const wire::Request &request, wire::Answer &answer) : m_request(request), m_answer(answer) {}

    int count() const { return int(m_request.args.size()); }
    // Text, or empty for null; anything else is refused.
    QString text(int i) const;
    // A whole number, sent as a number or as its digits.
    qint64 integer(int i) const;
    // A value the client sends as a variant (text, number or Boolean), as text.
    QString valueText(int i) const;
    // Answers a by-reference argument; refused when the client did not send it by reference.
    void setRef(int i, const QVariant &value);
    void setResult(const QVariant &value) { m_answer.result = value; }
    // True when the answer carries a negative result code (as its result or in a
    // by-reference argument): a refusal, whose writes the dispatcher takes back.
    bool answersRefusal() const;

private:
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
