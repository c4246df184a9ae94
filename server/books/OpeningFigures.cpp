#include "OpeningFigures.h"

#include "BusinessOpenings.h"
#include "Database.h"
#include "Decimal.h"
#include "Procedures.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

const QString kFigures = QStringLiteral("DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DEBITLEND");
const QString kForeignFigures = QStringLiteral("wDEBIT00, wLEND00, wDEBITTTL00, wLENDTTL00, wDEBITLEND");

struct Leaf {
    bool found = false;       // a subject that is not deleted
    bool leaf = false;
    bool keepsRows = false;   // auxiliary accounts or quantities
    bool debitSide = true;
};

Leaf leafOf(const Database &db, const QString &subject)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT CHECKDEP + CHECKETYPE + CHECKQTY + CHECKCLIENT + CHECKBTYPE + CheckMtype, DIRECTION, "
                       "NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) FROM AAAAAGE s "
                       "WHERE SelfID = ? AND Deleted = 0"),
        {subject});
    if (rows.rows.isEmpty())
        return {};
    const QVariantList &r = rows.rows[0];
    return {true, r[2].toInt() != 0, r[0].toInt() != 0, r[1].toString() != QLatin1String("l")};
}

QVariant money(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.value(name);
    const Decimal d = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>() : Decimal();
    return QVariant::fromValue(d.rescaled(Decimal::kMoneyScale));
}

// The leaf's figures, local and foreign, become the sums of its auxiliary rows.
void sumRowsIntoLeaf(const Database &db, const QString &subject)
{
    const QString columns = kFigures + QStringLiteral(", ") + kForeignFigures;
    QStringList sums;
    for (const QString &column : columns.split(QStringLiteral(", ")))
        sums << QStringLiteral("coalesce(sum(%1), 0)").arg(column);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET (%1) = (SELECT %2 FROM AAAAAGP WHERE AccountID = ?1) WHERE SelfID = ?1")
                   .arg(columns, sums.join(QStringLiteral(", "))),
               {subject});
}

// A subquery column: the sum of a money column over the leaves under the subject s.
QString sumOverLeaves(const QString &expression, const QString &name)
{
    return QStringLiteral("(SELECT coalesce(sum(%1), 0) FROM AAAAAGE l WHERE l.SelfID LIKE s.SelfID || '%' "
                          "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = l.SelfID)) AS %2")
        .arg(expression, name);
}

// Sums come back as integers; they are units of the money columns they add up.
void sumsAsMoney(wire::DataPacket &rows, int first, int last)
{
    for (int column = first; column <= last; ++column) {
        rows.fields[column] = {rows.fields[column].name, wire::FieldType::Decimal, Decimal::kMoneyScale};
        for (QVariantList &row : rows.rows)
            row[column] = QVariant::fromValue(exactValue(row[column], Decimal::kMoneyScale));
    }
}

// 'R': every subject with its figures, a parent's the sums of the leaves under it, and its
// level as NodeIndex.
wire::DataPacket allSubjects(const Database &db)
{
    QStringList figures;
    for (const QString &column : (kFigures + QStringLiteral(", ") + kForeignFigures).split(QStringLiteral(", ")))
        figures << sumOverLeaves(QStringLiteral("l.") + column, column);
    wire::DataPacket rows = db.query(QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, s.NodeSum, length(s.SelfID) / 5 AS NodeIndex, %1, "
                                   "s.CHECKDEP, s.CHECKBTYPE, s.CHECKETYPE, s.CHECKCLIENT, s.CheckMtype, s.CHECKQTY, "
                                   "s.CheckMtypeID, s.CheckWaiBi, s.CheckWaiBiID, coalesce(r.ShortName, '') AS Waibiname, "
                                   "coalesce(r.Flat, '') AS WaibiFlat "
                                   "FROM AAAAAGE s LEFT JOIN AAAAAGV r ON r.ForeignId = s.CheckWaiBiID AND s.CheckWaiBi <> 0 "
                                   "WHERE s.Deleted = 0 ORDER BY s.SelfID")
                        .arg(figures.join(QStringLiteral(", "))));
    sumsAsMoney(rows, 6, 15);
    return rows;
}

// 'B': every subject with the ledger's opening balance beside the business modules' figure,
// both as debit and credit totals, a parent's the sums of the leaves under it.
wire::DataPacket ledgerBesideBusiness(const Database &db)
{
    wire::DataPacket rows = db.query(QStringLiteral("SELECT s.SelfID, s.LongName, s.DIRECTION, %1, %2, "
                                                    "0 AS SWDEBITTTL, 0 AS SWLENDTTL FROM AAAAAGE s "
                                                    "WHERE s.Deleted = 0 ORDER BY s.SelfID")
                                         .arg(sumOverLeaves(QStringLiteral("l.DEBITTTL00"), QStringLiteral("DEBITTTL00")),
                                              sumOverLeaves(QStringLiteral("l.LENDTTL00"), QStringLiteral("LENDTTL00"))));
    sumsAsMoney(rows, 3, 6);
    const QHash<QString, BusinessFigure> business = businessOpenings(db);
    for (QVariantList &row : rows.rows) {
        const QString subject = row[0].toString();
        Decimal debit(0, Decimal::kMoneyScale), credit(0, Decimal::kMoneyScale);
        for (auto it = business.cbegin(); it != business.cend(); ++it) {
            if (it.key().startsWith(subject)) {
                debit = debit + it->debit;
                credit = credit + it->credit;
            }
        }
        row[5] = QVariant::fromValue(debit);
        row[6] = QVariant::fromValue(credit);
    }
    return rows;
}

// 'P': the auxiliary rows of a subject with the names of their items.
wire::DataPacket auxiliaryRows(const Database &db, const QString &subject)
{
    return db.query(QStringLiteral("SELECT p.hstypeid, p.AccountID, p.BranchID, p.ClientID, p.PersonID, p.client2id, p.ItemsID, "
                                   "coalesce(d.LongName, '') AS dtypename, coalesce(b.LongName, '') AS btypename, "
                                   "coalesce(e.LongName, '') AS etypename, coalesce(c.LongName, '') AS clientname, "
                                   "coalesce(m.LongName, '') AS mtypename, p.Quantity, s.DIRECTION AS direction, "
                                   "p.DEBIT00, p.LEND00, p.DEBITTTL00, p.LENDTTL00, p.DEBITLEND, p.wDEBIT00, p.wLEND00, "
                                   "p.wDEBITTTL00, p.wLENDTTL00, p.wDEBITLEND FROM AAAAAGP p JOIN AAAAAGE s ON s.SelfID = p.AccountID "
                                   "LEFT JOIN AAAAABS d ON d.SelfID = p.BranchID LEFT JOIN AAAAABY b ON b.SelfID = p.ClientID "
                                   "LEFT JOIN AAAAADG e ON e.SelfID = p.PersonID LEFT JOIN AAAAABY c ON c.SelfID = p.client2id "
                                   "LEFT JOIN AAAAAIJ m ON m.SelfID = p.ItemsID WHERE p.AccountID = ? ORDER BY p.hstypeid"),
                    {subject});
}

// 'W': a leaf's own figures, local and foreign, the balance on the subject's side.
int writeLeafFigures(ProcedureCall &call, const QString &subject)
{
    const Database &db = call.db();
    const Leaf leaf = leafOf(db, subject);
    if (!leaf.leaf || leaf.keepsRows)
        return kFailed;   // only leaves, and those without auxiliary rows, take figures directly
    const QVariant zero = QVariant::fromValue(Decimal(0, Decimal::kMoneyScale));
    QVariantList values;
    for (const QString &prefix : {QStringLiteral("@"), QStringLiteral("@w")}) {
        const QVariant balance = money(call, prefix + QStringLiteral("TTL00"));
        values << money(call, prefix + QStringLiteral("DebitTotal")) << money(call, prefix + QStringLiteral("LendTotal"))
               << (leaf.debitSide ? balance : zero) << (leaf.debitSide ? zero : balance)
               << money(call, prefix + QStringLiteral("DebitLend"));
    }
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET (%1, %2) = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) WHERE SelfID = ?")
                   .arg(kFigures, kForeignFigures),
               values << subject);
    return kDone;
}

// 'G': the business modules' opening figure of a leaf becomes its opening balance.
int takeBusinessFigure(const Database &db, const QString &subject)
{
    const Leaf leaf = leafOf(db, subject);
    if (!leaf.found)
        return kFailed;
    if (!leaf.leaf)
        return kClassSubject;
    const QHash<QString, BusinessFigure> business = businessOpenings(db);
    const auto figure = business.constFind(subject);
    if (leaf.keepsRows || figure == business.cend())
        return kFailed;   // typed row by row, or no module keeps a figure for it
    const Decimal balance = leaf.debitSide ? figure->debit - figure->credit : figure->credit - figure->debit;
    const Decimal zero(0, Decimal::kMoneyScale);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = ?, LENDTTL00 = ? WHERE SelfID = ?"),
               {QVariant::fromValue(leaf.debitSide ? balance : zero), QVariant::fromValue(leaf.debitSide ? zero : balance),
                subject});
    return kDone;
}

int openingFigures(ProcedureCall &call)
{
    const Database &db = call.db();
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    if (mode == QLatin1String("R")) {
        call.setRows(allSubjects(db));
        return kDone;
    }
    if (mode == QLatin1String("P")) {
        call.setRows(auxiliaryRows(db, subject));
        return kDone;
    }
    if (mode == QLatin1String("B")) {
        call.setRows(ledgerBesideBusiness(db));
        return kDone;
    }
    if (mode != QLatin1String("W") && mode != QLatin1String("G"))
        return kFailed;
    if (SetParameters(db).booksOpened())
        return kBooksOpened;
    return mode == QLatin1String("W") ? writeLeafFigures(call, subject) : takeBusinessFigure(db, subject);
}

int auxiliaryOpening(ProcedureCall &call)
{
    const Database &db = call.db();
    // The procedure itself succeeds; its answer is @prm_AppCode.
    const auto refuse = [&](int code, const QString &message) {
        call.refuse(code, message);
        return kDone;
    };
    if (SetParameters(db).booksOpened())
        return refuse(kBooksOpened, QStringLiteral("已经开账，不能进行修改！"));
    const QString subject = call.text(QStringLiteral("@prm_atypeid")).trimmed();
    const Leaf leaf = leafOf(db, subject);
    if (!leaf.leaf || !leaf.keepsRows)
        return refuse(kFailed, QStringLiteral("科目不存在、不是末级科目或不核算辅助项目！"));
    const QString mode = call.text(QStringLiteral("@prm_Mode")).trimmed().toUpper();
    const qint64 row = call.integer(QStringLiteral("@prm_hstypeid"));
    QVariantList values{call.text(QStringLiteral("@prm_dtypeid")).trimmed(), call.text(QStringLiteral("@prm_btypeid")).trimmed(),
                        call.text(QStringLiteral("@prm_etypeid")).trimmed(), call.text(QStringLiteral("@prm_clientid")).trimmed(),
                        call.text(QStringLiteral("@prm_mtypeid")).trimmed()};
    const QVariant qty = call.value(QStringLiteral("@prm_qty"));
    values << QVariant::fromValue((qty.metaType() == QMetaType::fromType<Decimal>() ? qty.value<Decimal>() : Decimal()).rescaled(8));
    for (const char *name : {"@prm_debit00", "@prm_lend00", "@prm_debitttl00", "@prm_lendttl00", "@prm_debitlend", "@prm_wdebit00",
                             "@prm_wlend00", "@prm_wdebitttl00", "@prm_wlendttl00", "@prm_wdebitlend"})
        values << money(call, QString::fromLatin1(name));
    const QString columns = QStringLiteral("BranchID, ClientID, PersonID, client2id, ItemsID, Quantity, %1, wDEBIT00, wLEND00, "
                                           "wDEBITTTL00, wLENDTTL00, wDEBITLEND").arg(kFigures);
    if (mode == QLatin1String("I")) {
        db.execute(QStringLiteral("INSERT INTO AAAAAGP (AccountID, %1) VALUES (?%2)").arg(columns, QStringLiteral(", ?").repeated(16)),
                   QVariantList{subject} + values);
    } else if (mode == QLatin1String("U") || mode == QLatin1String("D")) {
        const QString sql = mode == QLatin1String("D")
                                ? QStringLiteral("DELETE FROM AAAAAGP WHERE hstypeid = ? AND AccountID = ?")
                                : QStringLiteral("UPDATE AAAAAGP SET (%1) = (%2) WHERE hstypeid = ? AND AccountID = ?")
                                      .arg(columns, QStringLiteral("?") + QStringLiteral(", ?").repeated(15));
        if (db.execute(sql, (mode == QLatin1String("D") ? QVariantList{} : values) + QVariantList{row, subject}) == 0)
            return refuse(kFailed, QStringLiteral("这条期初数据不存在！"));
    } else {
        return refuse(kFailed, QStringLiteral("不认识的操作方式！"));
    }
    sumRowsIntoLeaf(db, subject);
    call.set(QStringLiteral("@prm_AppCode"), 0);
    call.set(QStringLiteral("@prm_ErrorMsg"), QString());
    return kDone;
}

} // namespace

void registerOpeningFigureProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    const auto text = [](const char *name) { return input(QString::fromLatin1(name), FieldType::Text, QString()); };
    const auto number = [](const char *name) {
        return input(QString::fromLatin1(name), FieldType::Decimal, QVariant::fromValue(Decimal()));
    };
    QList<ProcedureParam> opening{text("@cMode"), text("@szOperateID"), text("@AccountID"), text("@BranchID")};
    for (const char *name : {"@DebitTotal", "@LendTotal", "@TTL00", "@DebitLend", "@wDebitTotal", "@wLendTotal", "@wTTL00",
                             "@wDebitLend"})
        opening << number(name);
    registry.add({QStringLiteral("AAAABFW"), opening, openingFigures, /*beforeLogin=*/false, /*writes=*/true, /*right=*/331});
    QList<ProcedureParam> row{text("@prm_Mode"), input(QStringLiteral("@prm_hstypeid"), FieldType::Integer, 0),
                              text("@prm_atypeid"), text("@prm_dtypeid"), text("@prm_btypeid"), text("@prm_etypeid"),
                              text("@prm_clientid"), text("@prm_mtypeid"), number("@prm_qty")};
    for (const char *name : {"@prm_debit00", "@prm_lend00", "@prm_debitttl00", "@prm_lendttl00", "@prm_debitlend", "@prm_wdebit00",
                             "@prm_wlend00", "@prm_wdebitttl00", "@prm_wlendttl00", "@prm_wdebitlend"})
        row << number(name);
    row << output(QStringLiteral("@prm_AppCode"), FieldType::Integer, 0) << output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text, QString());
    registry.add({QStringLiteral("AAAABHU"), row, auxiliaryOpening, /*beforeLogin=*/false, /*writes=*/true, /*right=*/331});
}

} // namespace server
