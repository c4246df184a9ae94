#pragma once
// A voucher as the windows and books show it: the type's short name, "_" and the number
// (付_6), or the number alone when the type has no short name.

#include <QString>

inline QString VoucherNumberText(const QString &typeShortName, const QString &number)
{
    const QString type = typeShortName.trimmed(), plain = number.trimmed();
    return type.isEmpty() || plain.isEmpty() ? plain : type + u'_' + plain;
}

inline QString VoucherNumberText(const QString &typeShortName, qint64 number)
{
    return VoucherNumberText(typeShortName, QString::number(number));
}
