#pragma once
// What the wire benchmarks share: a client logged in to the bench set as the administrator,
// and the check of the vouchers a run wrote against what it sent.

#include "Database.h"
#include "InterfaceFileLine.h"
#include "InterfaceLines.h"
#include "KnownIds.h"
#include "TsqlEngine.h"
#include "WireClient.h"

#include <QDate>

#include <stdexcept>
#include <utility>

inline void LogInToBench(wire::WireClient &client, quint16 port, const QString &accountSet = QStringLiteral("Bench"))
{
    if (!client.open(QStringLiteral("127.0.0.1"), port))
        throw std::runtime_error("no server");
    client.invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", QStringLiteral("CW")}});
    client.invoke(QStringLiteral("OpenAccountSet"), {{"DBName", accountSet},
                                                     {"ClientVersion", QStringLiteral("CW9.23")}});
    const QVariant login = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), login);
    params[1].value = knownid::kAdministrator;
    client.execute(QStringLiteral("DataSetProvider"), login, params);
}

// The finished vouchers of a set as a benchmark checks them.
struct StoredVouchers {
    qint64 vouchers = 0;
    qint64 wrong = 0;        // not four lines, or unbalanced
    qint64 doubled = 0;      // numbers given twice in a period and type
    qint64 debitCents = 0;
};

inline StoredVouchers ReadStoredVouchers(server::Database &db)
{
    const auto scalar = [&db](const char *sql) { return db.query(QString::fromLatin1(sql)).rows.value(0).value(0).toLongLong(); };
    StoredVouchers stored;
    stored.vouchers = scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2");
    stored.wrong = scalar("SELECT count(*) FROM (SELECT h.BillID FROM AAAAAHR h LEFT JOIN AAAAAHO l ON l.BillID = h.BillID "
                          "GROUP BY h.BillID HAVING count(l.BillID) <> 4 OR sum(l.DEBITTOTAL) <> sum(l.LENDTOTAL)) AS v");
    stored.doubled = scalar("SELECT count(*) FROM (SELECT 1 FROM AAAAAHR WHERE Draft = 2 "
                            "GROUP BY Period, COUNTTYPE, VoucherNo HAVING count(*) > 1) AS v");
    // Money columns keep units of 1/10000 on SQLite, numeric amounts on PostgreSQL.
    stored.debitCents = db.engine() == server::Database::Engine::SQLite
        ? scalar("SELECT coalesce(sum(DEBITTOTAL), 0) FROM AAAAAHO") / 100
        : scalar("SELECT CAST(coalesce(sum(DEBITTOTAL), 0) * 100 AS bigint) FROM AAAAAHO");
    return stored;
}

inline StoredVouchers ReadStoredVouchers(const QString &accountSetPath)
{
    server::Database db;
    db.open(accountSetPath, false);
    tsql::install(db);
    return ReadStoredVouchers(db);
}

// The import list of an interface file of count vouchers of the working year's month,
// numbered from first on, each of two debit lines on 1001 and two credit lines on 5001;
// debitCents grows by their debit total.
inline QString FourLineVoucherFile(int first, int count, int month, qint64 &debitCents)
{
    const QString date = QDate(QDate::currentDate().year(), month, 20).toString(Qt::ISODate);
    QList<QStringList> rows;
    rows.reserve(count * 4);
    for (int n = first; n < first + count; ++n) {
        const qint64 cents = (1 + n % 1000) * 100 + n % 100;
        const QString amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        for (const auto &[code, debit] : {std::pair{"1001", true}, std::pair{"1001", true}, std::pair{"5001", false},
                                          std::pair{"5001", false}}) {
            rows << InterfaceFileLine({.date = date, .number = QString::number(n),
                                       .summary = QStringLiteral("导入的销售收入"), .code = QString::fromLatin1(code),
                                       .debit = debit ? amount : QStringLiteral("0"),
                                       .credit = debit ? QStringLiteral("0") : amount,
                                       .maker = QStringLiteral("外来制单人")});
        }
        debitCents += 2 * cents;
    }
    return JoinImportRows(rows);
}
