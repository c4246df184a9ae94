#pragma once
// Vouchers named the way the operator reads them: the type's short name and the number,
// "收字第0003号", as the voucher window's status line names them.

#include <QList>
#include <QString>
#include <QVariantList>
#include <utility>

namespace server {

class Database;

struct NamedVoucher {
    qint64 id;
    QString name;
};

QString voucherName(const QString &typeShortName, qint64 number);
// What comes before and after the number (padded to four digits) in such a name.
std::pair<QString, QString> voucherNameAround(const QString &typeShortName);

// The finished or staged vouchers that `where` picks from AAAAAHR (its columns unqualified),
// by type and number.
QList<NamedVoucher> namedVouchers(const Database &db, const QString &where, const QVariantList &binds);

// The voucher type for vouchers the server makes: 转 in the scheme in use, else its first type.
qint64 transferVoucherType(const Database &db);

// The first `shown` names, then "等N张" with the count of all when there are more.
QString someVoucherNames(const QList<NamedVoucher> &vouchers, int shown = 5);

} // namespace server
