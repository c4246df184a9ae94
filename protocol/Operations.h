#pragma once
// The dispatch operations of IVornServerAllDisp: each has one name and one dispatch number.
// Requests carry both; the server refuses a request whose name and number disagree.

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

} // namespace wire
