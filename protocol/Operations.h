#pragma once
// The dispatch operations of IVornServerAllDisp: each has one name and one dispatch number.
// Requests carry both; the server refuses a request whose name and number disagree.

#include "Messages.h"

#include <QList>
#include <QString>

namespace wire {

struct OperationInfo {
    const char *name;
    int number;
};

// The whole table (5033 carries two names).
const QList<OperationInfo> &operations();

// 0 when the name is unknown.
int operationNumber(const QString &name);

// True when name and number belong together.
bool isOperation(const QString &name, int number);

// A dispatch operation by name, its number from the table.
Request operationRequest(const QString &operation, const QVariantList &args, const QList<int> &byRef);

// Writes the values the answer sent back for the by-reference arguments into args.
void takeRefs(const Answer &answer, const QList<int> &byRef, QVariantList &args);

} // namespace wire
