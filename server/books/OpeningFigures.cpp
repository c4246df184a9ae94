#include "OpeningFigures.h"

#include "Database.h"
#include "Decimal.h"
#include "Procedures.h"

#include <QRegularExpression>

namespace server {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = -2;
constexpr int kBooksOpened = -105;   // 已经开账，不能进行修改！

const QString kFigures = QStringLiteral("DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DEBITLEND");

bool booksOpened(const Database &db)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QString value =
        db.query(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER'")).rows.value(0).value(0).toString();
    return digits.match(value).captured(1).toInt() != 0;
}

struct Leaf {
    bool found = false;
    bool keepsRows = false;   // auxiliary accounts or quantities
    bool debitSide = true;
};

Leaf leafOf(const Database &db, const QString &subject)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT CHECKDEP + CHECKETYPE + CHECKQTY + CHECKCLIENT + CHECKBTYPE + CheckMtype, DIRECTION FROM AAAAAGE s "
                       "WHERE SelfID = ? AND Deleted = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"),
        {subject});
    if (rows.rows.isEmpty())
        return {};
    return {true, rows.rows[0][0].toInt() != 0, rows.rows[0][1].toString() != QLatin1String("l")};
}

QVariant money(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.value(name);
    const Decimal d = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>() : Decimal();
    return QVariant::fromValue(d.rescaled(Decimal::kMoneyScale));
}

// The leaf's figures become the sums of its auxiliary rows.
void sumRowsIntoLeaf(const Database &db, const QString &subject)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET (DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DebitLend) = "
                              "(SELECT coalesce(sum(DEBIT00), 0), coalesce(sum(LEND00), 0), coalesce(sum(DEBITTTL00), 0), "
                              "coalesce(sum(LENDTTL00), 0), coalesce(sum(DEBITLEND), 0) FROM AAAAAGP WHERE AccountID = ?1) "
                              "WHERE SelfID = ?1"),
               {subject});
}

// 'R': every subject with its figures, a parent's the sums of the leaves under it.
wire::DataPacket allSubjects(const Database &db)
{
    const QString sum = QStringLiteral("(SELECT coalesce(sum(l.%1), 0) FROM AAAAAGE l WHERE l.SelfID LIKE s.SelfID || '%' "
                                       "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = l.SelfID)) AS %1");
    QStringList figures;
    for (const QString &column : kFigures.split(QStringLiteral(", ")))
        figures << sum.arg(column);
    wire::DataPacket rows = db.query(QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, s.NodeSum, s.NodeIndex, %1, "
                                   "0 AS wDEBIT00, 0 AS wLEND00, 0 AS wDEBITTTL00, 0 AS wLENDTTL00, 0 AS wDEBITLEND, "
                                   "s.CHECKDEP, s.CHECKBTYPE, s.CHECKETYPE, s.CHECKCLIENT, s.CheckMtype, s.CHECKQTY, "
                                   "s.CheckMtypeID, s.CheckWaiBi, s.CheckWaiBiID, '' AS Waibiname, '' AS WaibiFlat "
                                   "FROM AAAAAGE s WHERE s.Deleted = 0 ORDER BY s.SelfID")
                        .arg(figures.join(QStringLiteral(", "))));
    // The sums come back as units of the money columns they add up.
    for (int column = 6; column < 16; ++column) {
        rows.fields[column] = {rows.fields[column].name, wire::FieldType::Decimal, Decimal::kMoneyScale};
        for (QVariantList &row : rows.rows)
            row[column] = QVariant::fromValue(Decimal(row[column].toLongLong(), Decimal::kMoneyScale));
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
    if (mode != QLatin1String("W"))
        return kFailed;
    if (booksOpened(db))
        return kBooksOpened;
    const Leaf leaf = leafOf(db, subject);
    if (!leaf.found || leaf.keepsRows)
        return kFailed;   // only leaves, and those without auxiliary rows, take figures directly
    const QVariant balance = money(call, QStringLiteral("@TTL00"));
    const QVariant zero = QVariant::fromValue(Decimal(0, Decimal::kMoneyScale));
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBIT00 = ?, LEND00 = ?, DEBITTTL00 = ?, LENDTTL00 = ?, DebitLend = ? "
                              "WHERE SelfID = ?"),
               {money(call, QStringLiteral("@DebitTotal")), money(call, QStringLiteral("@LendTotal")),
                leaf.debitSide ? balance : zero, leaf.debitSide ? zero : balance, money(call, QStringLiteral("@DebitLend")),
                subject});
    return kDone;
}

int auxiliaryOpening(ProcedureCall &call)
{
    const Database &db = call.db();
    const auto refuse = [&](int code, const QString &message) {
        call.set(QStringLiteral("@prm_AppCode"), code);
        call.set(QStringLiteral("@prm_ErrorMsg"), message);
        return kDone;
    };
    if (booksOpened(db))
        return refuse(kBooksOpened, QStringLiteral("已经开账，不能进行修改！"));
    const QString subject = call.text(QStringLiteral("@prm_atypeid")).trimmed();
    const Leaf leaf = leafOf(db, subject);
    if (!leaf.found || !leaf.keepsRows)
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
