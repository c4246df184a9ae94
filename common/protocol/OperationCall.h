#pragma once
// One call of a dispatch operation as the client makes it: the arguments in the table's
// order, checked against the table, and the by-reference ones read back by name once the
// answer came. A name or type the table does not hold is a fault of the calling code and
// throws std::logic_error.

#include "Operations.h"

#include <initializer_list>
#include <utility>

namespace wire {

class OperationCall {
public:
    // The values in the operation's argument order; optional trailing ones may be left out.
    OperationCall(const QString &operation, QVariantList args);
    // The values by the table's names, in any order. An argument left unnamed travels empty
    // (0, an empty text or null, by its type): the places the server reads nothing from,
    // and what the answer writes back. A name the table does not hold, or one named twice,
    // is a fault as above.
    using Named = std::initializer_list<std::pair<const char *, QVariant>>;
    static OperationCall named(const QString &operation, Named values);

    Request request() const;
    // Takes the answer: its by-reference arguments and its function result.
    void take(const Answer &answer);

    // The named argument: as sent, or as the answer sent it back.
    QVariant value(const char *argument) const;
    QVariant result() const { return m_answer.result; }
    // The operation's result code: its by-reference result argument, or the function result
    // when it has none.
    QVariant code() const;
    // The whole answer taken, for what it carries besides the arguments.
    const Answer &answer() const { return m_answer; }

private:
    const OperationInfo &m_info;
    QVariantList m_args;
    Answer m_answer;
};

// The named by-reference argument as the answer to a request of the operation sent it back
// (for answers of a batch).
QVariant refOf(const Answer &answer, const QString &operation, const char *argument);
// The table's entry of an operation with declared arguments; throws std::logic_error otherwise.
const OperationInfo &declaredOperation(const QString &operation);
// The position of the named argument; throws std::logic_error when the operation has none.
int argumentIndex(const OperationInfo &info, const char *argument);
// True when a value the client holds may travel as an argument of that type.
bool fitsArgument(ArgumentType type, const QVariant &value);

} // namespace wire
