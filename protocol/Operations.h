#pragma once
// The dispatch operations of IVornServerAllDisp: each has one name and one dispatch number.
// Requests carry both; the server refuses a request whose name and number disagree.

#include "Messages.h"

#include <QList>
#include <QString>

namespace wire {

// One operation of the table. Its argument count and by-reference positions are written
// when the operation is built (arguments -1 until then); client proxy and server both
// follow them.
struct OperationInfo {
    const char *name;
    int number;
    int arguments = -1;
    QList<int> byRef = {};
    int optionalArguments = 0;   // trailing arguments an older client may leave out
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
