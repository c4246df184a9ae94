// Year close (CloseYear 5058): after a backup the server makes itself, the closed year is
// copied into an archive set registered beside the live one (read-only, still listed and
// openable), and in one transaction the live set rolls into the new year: closing balances
// become opening figures, the year's vouchers leave, periods and rates move on.

#include "PeriodEnd.h"

#include "BackupFiles.h"
#include "CashFlowRows.h"
#include "CashierSubsystem.h"
#include "DataFolder.h"
#include "Database.h"
#include "FixedAssetDepreciation.h"
#include "OperationRegistry.h"
#include "PeriodBooks.h"
#include "ServerLog.h"
#include "Session.h"
#include "SetFiles.h"
#include "VoucherHeads.h"
#include "VoucherRules.h"
#include "ResultCodes.h"
#include "SetParameters.h"
#include "TestHooks.h"

#include <QDate>
#include <QHash>

namespace server {

using namespace resultcode;

namespace {

constexpr int kYearCloseRight = 225;   // 年终结存

const QString kFigureColumns = QStringLiteral("DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DEBITLEND, "
                                              "wDEBIT00, wLEND00, wDEBITTTL00, wLENDTTL00, wDEBITLEND");

qint64 unpostedInYear(const Database &db)
{
    return db.query(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND ACCOUNTE = ''")).rows[0][0].toLongLong();
}

// The archive's database made from the live set's last commit (read under the write lock),
// filled beside the archive's name and swapped in (on a cluster a template copy would need
// every connection to the set closed). A failure on the way leaves the archive's name as it was.
void copyIntoArchive(Session &session, const QString &archive)
{
    session.dataFolder().storage().incomingCopy(archive, QStringLiteral("accountset"), session.readDatabase())->swapIn();
}

// The set's archive of the year: <set>_<year>, a copy of the set as it stands, registered
// read-only beside it. One left by an interrupted close (the live set still in that year)
// is written again.
void writeArchive(Session &session, int year)
{
    const DataFolder &folder = session.dataFolder();
    const QString set = session.accountSet();
    const QString archive = set.left(58) + QLatin1Char('_') + QString::number(year);
    Database master = folder.openMaster();
    const wire::DataPacket taken =
        master.query(QStringLiteral("SELECT ArchiveOf FROM FerroDataBaseCW WHERE DBName = ?"), {archive});
    if (!taken.rows.isEmpty() && taken.rows[0][0].toString().compare(set, Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("账套名称 %1 已被其他账套使用，不能保存年结存档").arg(archive));
    SetUsage::Exclusive sole = folder.usage().takeExclusive(archive);
    if (!sole)
        throw Refusal(QStringLiteral("有操作员正在查看 %1 年度的存档账套，请其退出后再年结存").arg(year));

    copyIntoArchive(session, archive);

    const QString caption = master.query(QStringLiteral("SELECT DBCaption FROM FerroDataBaseCW WHERE DBName = ?"), {set})
                                .rows.value(0)
                                .value(0)
                                .toString();
    Transaction registry(master, Transaction::Write);
    master.execute(QStringLiteral("INSERT INTO FerroDataBaseCW (DBCaption, DBName, VirtualDir, SetHide, ArchiveOf) "
                                  "VALUES (?, ?, '', 0, ?) ON CONFLICT (DBName) DO UPDATE SET DBCaption = excluded.DBCaption"),
                   {QStringLiteral("%1（%2年度存档）").arg(caption).arg(year), archive, set});
    master.execute(QStringLiteral("DELETE FROM OperatorPassword WHERE DBName = ?"), {archive});
    master.execute(QStringLiteral("INSERT INTO OperatorPassword (DBName, PersonID, PasswordHash) "
                                  "SELECT ?, PersonID, PasswordHash FROM OperatorPassword WHERE DBName = ?"),
                   {archive, set});
    registry.commit();
    qCInfo(lcStorage) << session.peer() << "year close archived" << set << year << "as" << archive;
}

struct SubjectKind {
    bool creditSide = false;
    bool keepsRows = false;
    bool supplierOnly = false;   // units of the row go to the supplier column
};

QHash<QString, SubjectKind> subjectKinds(const Database &db)
{
    QHash<QString, SubjectKind> kinds;
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT SelfID, DIRECTION, CHECKDEP + CHECKETYPE + CHECKQTY + CHECKCLIENT + CHECKBTYPE + CheckMtype "
                                 "+ (SELECT count(*) FROM AAAAAGP p WHERE p.AccountID = s.SelfID), CHECKCLIENT, CHECKBTYPE "
                                 "FROM AAAAAGE s"))
             .rows)
        kinds.insert(r[0].toString(), {r[1].toString() == QLatin1String("l"), r[2].toInt() > 0,
                                       r[3].toInt() != 0 && r[4].toInt() == 0});
    return kinds;
}

// The closing balances of the year, per leaf and auxiliary row, become the opening figures
// of the next; the year's accumulated amounts start again from zero.
void carryBalancesForward(const Database &db)
{
    const QList<LeafBalance> closing = leafBalances(db, 12, /*withOpenings=*/true);
    const QHash<QString, SubjectKind> kinds = subjectKinds(db);
    ServerWrite serverRows(db);
    QStringList zero;
    for (const QString &column : kFigureColumns.split(QStringLiteral(", ")))
        zero << column + QStringLiteral(" = 0");
    db.execute(QStringLiteral("UPDATE AAAAAGE SET %1").arg(zero.join(QStringLiteral(", "))));
    db.execute(QStringLiteral("DELETE FROM AAAAAGP"));
    const Decimal none(0, Decimal::kMoneyScale);
    for (const LeafBalance &b : closing) {
        const SubjectKind kind = kinds.value(b.subject);
        // Each figure on the subject's own side.
        const auto debitOf = [&](const Decimal &d) { return QVariant::fromValue(kind.creditSide ? none : d); };
        const auto creditOf = [&](const Decimal &d) { return QVariant::fromValue(kind.creditSide ? -d : none); };
        if (kind.keepsRows) {
            db.execute(QStringLiteral("INSERT INTO AAAAAGP (AccountID, BranchID, ClientID, PersonID, client2id, ItemsID, "
                                      "Quantity, DEBITTTL00, LENDTTL00, wDEBITTTL00, wLENDTTL00) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {b.subject, b.dept, kind.supplierOnly ? QString() : b.client, b.person,
                        kind.supplierOnly ? b.client : QString(), b.items,
                        QVariant::fromValue(kind.creditSide ? -b.quantity : b.quantity), debitOf(b.amount),
                        creditOf(b.amount), debitOf(b.foreign), creditOf(b.foreign)});
        } else {
            db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = DEBITTTL00 + ?, LENDTTL00 = LENDTTL00 + ?, "
                                      "wDEBITTTL00 = wDEBITTTL00 + ?, wLENDTTL00 = wLENDTTL00 + ? WHERE SelfID = ?"),
                       {debitOf(b.amount), creditOf(b.amount), debitOf(b.foreign), creditOf(b.foreign), b.subject});
        }
    }
    // A leaf that keeps rows holds their sums.
    QStringList sums;
    for (const QString &column : kFigureColumns.split(QStringLiteral(", ")))
        sums << QStringLiteral("coalesce(sum(%1), 0)").arg(column);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET (%1) = (SELECT %2 FROM AAAAAGP p WHERE p.AccountID = AAAAAGE.SelfID) "
                              "WHERE SelfID IN (SELECT AccountID FROM AAAAAGP)")
                   .arg(kFigureColumns, sums.join(QStringLiteral(", "))));
}

// Periods a year on; each currency keeps its last rate for the first period of the new
// year unless one was entered; the old year's rates stay in the archive.
void rollCalendar(const Database &db, int year)
{
    for (const QVariantList &r : db.query(QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH")).rows) {
        const auto next = [](const QVariant &v) {
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            return d.isValid() ? d.addYears(1).toString(Qt::ISODate) : QString();
        };
        db.execute(QStringLiteral("UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE period = ?"),
                   {next(r[1]), next(r[2]), r[0]});
    }
    const QString oldYear = QString::number(year), newYear = QString::number(year + 1);
    db.execute(QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate, IsOvervch) "
                              "SELECT (SELECT coalesce(max(SelfID), 0) FROM AAAAAGW) + row_number() OVER (ORDER BY w.ForeignID), "
                              "w.ForeignID, ?, 1, w.Rate, '0' FROM AAAAAGW w WHERE w.Year = ? AND w.Period = 12 "
                              "AND NOT EXISTS (SELECT 1 FROM AAAAAGW n WHERE n.ForeignID = w.ForeignID AND n.Year = ? AND n.Period = 1)"),
               {newYear, oldYear, newYear});
    db.execute(QStringLiteral("DELETE FROM AAAAAGW WHERE Year = ?"), {oldYear});
    const QString firstDay =
        db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 1")).rows.value(0).value(0).toString();
    const SetParameters parameters(db);
    parameters.write(QStringLiteral("period"), 1);
    parameters.write(QStringLiteral("OpenPeriod"), 1);
    parameters.write(QStringLiteral("CheckOut12"), 0);
    parameters.write(QStringLiteral("INIDATE"), firstDay);
}

// (0, var result).
void closeYear(Session &session, OperationArgs &args)
{
    args.integer("Mode");
    session.requireAccountSet();
    session.requireRight(kYearCloseRight);
    const DataFolder &folder = session.dataFolder();
    const auto answer = [&](int code) { args.setRef("Result", qint64(code)); };
    if (folder.isArchive(session.accountSet()))
        return answer(kArchiveYear);
    const Database &db = session.database();
    // The write lock from the checks to the switch: the archive is the year the switch closes.
    Transaction transaction(db, Transaction::Write);
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        return answer(kNotOpened);
    if (!parameters.lastPeriodClosed())
        return answer(kYearNotEnded);
    if (unpostedInYear(db) > 0)
        return answer(kYearUnposted);
    if (!leafBalances(db, 12, /*withOpenings=*/true, profitAndLossRoots(db)).isEmpty())
        return answer(kYearProfitLeft);
    const int year = accountingYear(db);
    if (!serverBackup(session, ServerBackupKind::YearClose, year))
        return answer(kYearBackupFailed);
    writeArchive(session, year);
    testhooks::reach(testhooks::Step::YearArchived);

    carryBalancesForward(db);
    {
        ServerWrite serverRows(db);
        // The year's cash-flow splits and the opening amounts of its months before the
        // books began leave with its vouchers: the archive keeps them.
        QStringList openings;
        for (int month = 1; month <= 12; ++month)
            openings << QStringLiteral("D_Ttl%1 = 0, L_Ttl%1 = 0").arg(month, 2, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("DELETE FROM CashFlowSplit"));
        db.execute(QStringLiteral("UPDATE AAAAAGJ SET %1").arg(openings.join(QStringLiteral(", "))));
        deleteAllVouchers(db, /*withDrafts=*/true);
        db.execute(QStringLiteral("DELETE FROM PeriodBalance"));
        rebuildCashFlowRows(db);
    }
    carryFixedAssetsIntoNewYear(db);
    rollCalendar(db, year);
    carryJournals(db);
    logPeriodEnd(session, db, QStringLiteral("年终结存"), QStringLiteral("年结存"),
                 QStringLiteral("%1年度年结存，存档账套 %2_%1").arg(year).arg(session.accountSet().left(58)));
    testhooks::reach(testhooks::Step::YearSwitching);
    transaction.commit();
    qCInfo(lcStorage) << session.peer() << "closed the year" << year << "of" << session.accountSet();
    answer(resultcode::kDone);
}

} // namespace

void registerYearClose(OperationRegistry &registry)
{
    // Its own transactions: the backup and the archive are files, the switch one transaction.
    registry.add(QStringLiteral("CloseYear"), closeYear, {.transaction = TransactionKind::None});
}

} // namespace server
