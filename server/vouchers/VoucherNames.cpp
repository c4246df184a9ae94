#include "VoucherNames.h"

#include "Database.h"
#include "SetParameters.h"

namespace server {

std::pair<QString, QString> voucherNameAround(const QString &typeShortName)
{
    const QString type = typeShortName.trimmed();
    return {(type.isEmpty() ? QString() : type + QStringLiteral("字")) + QStringLiteral("第"), QStringLiteral("号")};
}

QString voucherName(const QString &typeShortName, qint64 number)
{
    const auto [before, after] = voucherNameAround(typeShortName);
    return before + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')) + after;
}

QList<NamedVoucher> namedVouchers(const Database &db, const QString &where, const QVariantList &binds)
{
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT BillID, VoucherNo, coalesce((SELECT t.vtShortName FROM AAAAAHS t "
                                "WHERE t.vtid = AAAAAHR.COUNTTYPE), '') FROM AAAAAHR WHERE %1 "
                                "ORDER BY COUNTTYPE, VoucherNo, BillID")
                     .arg(where),
                 binds);
    QList<NamedVoucher> named;
    for (const QVariantList &row : rows.rows)
        named << NamedVoucher{row[0].toLongLong(), voucherName(row[2].toString(), row[1].toLongLong())};
    return named;
}

QString someVoucherNames(const QList<NamedVoucher> &vouchers, int shown)
{
    QStringList names;
    for (const NamedVoucher &v : vouchers.mid(0, shown))
        names << v.name;
    QString text = names.join(QStringLiteral("、"));
    if (vouchers.size() > shown)
        text += QStringLiteral("等%1张").arg(vouchers.size());
    return text;
}

qint64 transferVoucherType(const Database &db)
{
    const wire::DataPacket types = db.query(
        QStringLiteral("SELECT t.vtid FROM AAAAAHS t WHERE t.GroupNo = ? "
                       "ORDER BY CASE WHEN t.vtShortName LIKE '转%' THEN 0 ELSE 1 END, t.vtid"),
        {SetParameters(db).voucherTypeGroup()});
    if (!types.rows.isEmpty())
        return types.rows[0][0].toLongLong();
    return db.query(QStringLiteral("SELECT coalesce(min(vtid), 1) FROM AAAAAHS")).rows[0][0].toLongLong();
}

} // namespace server
