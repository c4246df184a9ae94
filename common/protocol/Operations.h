#pragma once
// The dispatch operations of IVornServerAllDisp: each has one name and one dispatch number.
// Requests carry both; the server refuses a request whose name and number disagree.

#include "Messages.h"

#include <QList>
#include <QString>

namespace wire {

// The argument types a dispatch operation takes. A variant is any value the client sends
// as it holds it (text, number, Boolean, date).
enum class ArgumentType { Integer, Double, Text, Date, Variant };

enum class Passing {
    ByValue,
    ByRef,    // sent back in the answer's refs
    Result,   // by reference, and the operation's result code: 0 or more done, negative refused
};

struct Argument {
    const char *name;
    ArgumentType type;
    Passing passing = Passing::ByValue;
};

// One operation of the table. Its arguments are written when the operation is built
// (`declared` false until then); client proxy and server both follow them.
struct OperationInfo {
    OperationInfo(const char *name, int number) : name(name), number(number) {}
    OperationInfo(const char *name, int number, QList<Argument> args, int optionalArguments = 0);

    const char *name;
    int number;
    bool declared = false;
    QList<Argument> args;
    int arguments = -1;          // args.size() once declared
    QList<int> byRef;            // positions of the by-reference arguments
    int optionalArguments = 0;   // trailing arguments an older client may leave out
    int resultArgument = -1;     // the by-reference result code; -1: the function result is it

    // The position of the named argument, -1 when it has none.
    int indexOf(const char *argument) const;
};

// The whole table (5033 carries two names).
const QList<OperationInfo> &operations();

// nullptr when the name is unknown.
const OperationInfo *operationInfo(const QString &name);

// 0 when the name is unknown.
int operationNumber(const QString &name);

// True when name and number belong together.
bool isOperation(const QString &name, int number);

// A dispatch operation by name, its number and by-reference positions from the table.
Request operationRequest(const QString &operation, const QVariantList &args);
// The same with the by-reference positions the caller names: for operations of another
// server, which the table does not hold, and for requests that break the table on purpose.
Request operationRequest(const QString &operation, const QVariantList &args, const QList<int> &byRef);

// Writes the values the answer sent back for the by-reference arguments into args.
void takeRefs(const Answer &answer, const QList<int> &byRef, QVariantList &args);

} // namespace wire
