#pragma once
// One data line of a voucher interface file as the import and export tests write it: the
// fields a voucher line needs, the others empty.

#include "InterfaceLines.h"

#include <QStringList>

struct InterfaceLineValues {
    QString date{};
    QString type = QStringLiteral("记");
    QString number{};
    QString attachments = QStringLiteral("1");
    QString summary{}, code{}, debit{}, credit{}, maker{}, department{}, customer{};
};

inline QStringList InterfaceFileLine(const InterfaceLineValues &v)
{
    QStringList f(kInterfaceFields);
    f[0] = v.date;
    f[1] = v.type;
    f[2] = v.number;
    f[3] = v.attachments;
    f[4] = v.summary;
    f[5] = v.code;
    f[6] = v.debit;
    f[7] = v.credit;
    f[11] = v.maker;
    f[15] = v.department;
    f[18] = v.customer;
    return f;
}
