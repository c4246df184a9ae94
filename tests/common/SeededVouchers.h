#pragma once
// A seeded set of random vouchers saved through a real server the way the voucher window
// saves them (SaveVoucherHead, AAAABFN for each line, FinishVoucher), a share of them
// audited by a second operator and posted. The lines carry departments, employees and units
// where their subject asks for them, quantities on a quantity subject and foreign amounts on
// a subject kept in a foreign currency; some vouchers are red (negative amounts).
//
// Links only what ledra_testcommon links (the wire client and Decimal of ledra_protocol).
// Posting needs the books opened (system value INIOVER) and the voucher's period current;
// a fixture that has the server libraries sets both on the set's file, through the hook
// `makePeriodCurrent` (see tests/books/BooksFixture.h).
//
//   WireLogin maker, auditor;                       // logged in as "00000" and "00002"
//   SeededSubjects subjects = prepareSeededSubjects(maker.client);   // before the books open
//   SeedPlan plan; plan.dates = {...};
//   SeededVouchers saved = saveSeededVouchers(maker.client, auditor.client, subjects, plan);

#include "Decimal.h"
#include "WireClient.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace seeded {

// Connects and logs in to an account set: product session "CW", the set, the operator's
// password. False (and the client closed) on any refusal.
bool logIn(wire::WireClient &client, quint16 port, const QString &accountSet, const QString &operatorId,
           const QString &password = QString());

// The rows of a SELECT through OpenQuery (empty when it matches nothing).
wire::DataPacket queryRows(wire::WireClient &client, const QString &sql);
// ExecSql's result code.
int execSql(wire::WireClient &client, const QString &sql);
// A stored procedure by name with values by "@" name, executed, or opened for its rows when
// withRows: its parameters after the call (the return value first) and its rows.
struct ProcedureAnswer {
    QList<wire::Param> params;
    wire::DataPacket packet;
};
ProcedureAnswer callProcedure(wire::WireClient &client, const QString &name, const QVariantMap &values, bool withRows = false);
// A parameter's value after a call (names compare case-blind).
QVariant paramValue(const QList<wire::Param> &params, const QString &name);
// A cell of a packet by column name (case-blind); invalid when there is no such column.
QVariant cell(const wire::DataPacket &packet, int row, const QString &column);
// An exact value of a packet cell (decimals travel exactly; texts and integers are parsed).
Decimal exact(const QVariant &value);

// What the generator books on: leaves without auxiliary items, and one leaf of each kind
// below (empty when the chart has none to mark). The unit subject keeps projects as well.
struct SeededSubjects {
    QStringList plain;
    QString byDepartment, byEmployee, byUnit, byQuantity, inForeign;
    QStringList departments, employees, units;   // the ids the auxiliary lines pick from
    QStringList projects;                        // of the first class; the unit subject carries one
    Decimal foreignRate;                        // local amount = foreign amount × rate
};

// Marks five leaves of the chart for departments, employees, units, quantities and a foreign
// currency (adding the currency "美元" when the set has none) through client SQL, and lists
// the ids to book on. The books must not be opened yet.
SeededSubjects prepareSeededSubjects(wire::WireClient &admin);

struct SeedPlan {
    quint32 seed = 20261215;
    int vouchers = 200;
    QStringList dates;           // the days the vouchers fall on, "YYYY-MM-DD", each in the fiscal year
    int postedPercent = 60;      // the share audited and posted
    int redPercent = 10;         // the share with negative amounts
    // Called before the vouchers of a period are posted, periods ascending.
    std::function<void(int period)> makePeriodCurrent;
};

struct SeededVouchers {
    QList<qint64> saved;         // every finished voucher, in the order saved
    QList<qint64> posted;
    QString failure;             // empty when everything was saved and posted as planned
};

SeededVouchers saveSeededVouchers(wire::WireClient &maker, wire::WireClient &auditor, const SeededSubjects &subjects,
                                  const SeedPlan &plan);

} // namespace seeded
