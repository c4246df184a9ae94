#include "VoucherInterface.h"

#include "Database.h"
#include "InterfaceLines.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "Session.h"
#include "StagedVoucher.h"
#include "VoucherCustomItems.h"
#include "VoucherIds.h"
#include "VoucherRules.h"
#include "VoucherSave.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QDate>

namespace server {

using namespace resultcode;

namespace {

constexpr int kEnterRight = 200;    // 凭证录入
constexpr int kImportRight = 258;   // 导入凭证
constexpr int kExportRight = 259;   // 导出凭证
const QString kUnknown = QStringLiteral("#~HaveNo~#.");

// The id of a department, employee or unit named by its user code or its full name (the
// export writes either), codes first; empty when none.
QString itemId(const Database &db, const char *table, const QString &text)
{
    const QString code = db.collated(QStringLiteral("CodeName")), given = db.collated(QStringLiteral("?"));
    const QString sql = QStringLiteral("SELECT SelfID FROM %1 WHERE Deleted = 0 AND (%2 = %4 OR %3 = %4) "
                                       "ORDER BY %2 = %4 DESC, SelfID LIMIT 1")
                            .arg(QLatin1String(table), code, db.collated(QStringLiteral("LongName")), given);
    return db.query(sql, {text, text, text}).rows.value(0).value(0).toString();
}

QString subjectId(const Database &db, const QString &code)
{
    return db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE Deleted = 0 AND %1 = %2")
                        .arg(db.collated(QStringLiteral("CodeName")), db.collated(QStringLiteral("?"))),
                    {code})
        .rows.value(0)
        .value(0)
        .toString();
}

// The items of one import line resolved to ids; a blank field stays blank.
struct LineItems {
    QString person, dept, subject, supplier, customer;
};

LineItems resolveItems(const Database &db, const QString &person, const QString &dept, const QString &subject,
                       const QString &supplier, const QString &customer)
{
    const auto id = [&](const char *table, const QString &text) {
        return text.trimmed().isEmpty() ? QString() : itemId(db, table, text.trimmed());
    };
    return LineItems{id("AAAAADG", person), id("AAAAABS", dept), subjectId(db, subject.trimmed()), id("AAAAABY", supplier),
                     id("AAAAABY", customer)};
}

// AAAABDS: the ids of one line's items, or the unknown mark. The importing operator is the
// maker of every imported voucher, so the maker's name answers the session's operator.
int checkImportLine(ProcedureCall &call)
{
    const Database &db = call.db();
    const QStringList names{QStringLiteral("@Etype"), QStringLiteral("@Dtype"), QStringLiteral("@Kmcode"),
                            QStringLiteral("@AAAAABY"), QStringLiteral("@Ctype")};
    QStringList texts;
    for (const QString &name : names)
        texts << call.text(name);
    const LineItems items = resolveItems(db, texts[0], texts[1], texts[2], texts[3], texts[4]);
    const QStringList ids{items.person, items.dept, items.subject, items.supplier, items.customer};
    bool passed = !items.subject.isEmpty();
    for (int i = 0; i < names.size(); ++i) {
        const bool blank = texts[i].trimmed().isEmpty();
        if (!blank && ids[i].isEmpty())
            passed = false;
        call.set(names[i], blank && i != 2 ? QString() : ids[i].isEmpty() ? kUnknown : ids[i]);
    }
    call.set(QStringLiteral("@InputOperName"), call.session().operatorId());
    return passed ? resultcode::kDone : resultcode::kNotFound;
}

// AAAABIO: the subject mapping of a file kind ('S' list, 'D' delete, 'I' insert a row) and the
// export listing of the finished vouchers within the dates ('A').
int voucherInterface(ProcedureCall &call)
{
    const Database &db = call.db();
    Session &session = call.session();
    const QString mode = call.text(QStringLiteral("@Mode")).trimmed().toUpper();
    const qint64 kind = call.text(QStringLiteral("@Type")).trimmed().toLongLong();
    if (mode == QLatin1String("S")) {
        call.setRows(db.query(QStringLiteral("SELECT m.ID, m.AtypeID1, m.AtypeID2, a.CodeName, a.LongName "
                                             "FROM VoucherInterfaceMap m LEFT JOIN AAAAAGE a ON a.SelfID = m.AtypeID1 "
                                             "WHERE m.Kind = ? ORDER BY m.ID"),
                              {kind}));
        return resultcode::kDone;
    }
    if (mode == QLatin1String("D") || mode == QLatin1String("I")) {
        if (!session.hasRight(kImportRight))
            session.requireRight(kExportRight);
        if (kind != 1 && kind != 2)
            return resultcode::kFailed;
        if (mode == QLatin1String("D")) {
            db.execute(QStringLiteral("DELETE FROM VoucherInterfaceMap WHERE Kind = ?"), {kind});
            return resultcode::kDone;
        }
        const QString subject = call.text(QStringLiteral("@AtypeID1")).trimmed();
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {subject}).rows.isEmpty())
            return resultcode::kSubjectGone;
        db.execute(QStringLiteral("INSERT INTO VoucherInterfaceMap (Kind, AtypeID1, AtypeID2) VALUES (?, ?, ?)"),
                   {kind, subject, call.text(QStringLiteral("@AtypeID2")).trimmed()});
        return resultcode::kDone;
    }
    if (mode != QLatin1String("A"))
        return resultcode::kFailed;
    session.requireRight(kExportRight);
    call.setRows(db.query(
        QStringLiteral(
            "SELECT h.\"DATE\" AS BillDate, coalesce(t.vtShortName, '') AS pzlbz, h.VoucherNo AS PZH, "
            "h.AdjunctCount AS FJZS, l.COMMENT AS ZY, coalesce(m.AtypeID2, a.CodeName, '') AS KMCODE, "
            "l.DEBITTOTAL AS JFTOTAL, l.LENDTOTAL AS DFTOTAL, coalesce(z.LongName, '') AS zd_efullname, "
            "coalesce(d.CodeName, '') AS dCodeName, coalesce(d.LongName, '') AS dFullName, "
            "coalesce(e.CodeName, '') AS eCodeName, coalesce(e.LongName, '') AS eFullName, "
            "coalesce(b.CodeName, '') AS bCodeName, coalesce(b.LongName, '') AS bFullName, "
            "coalesce(b.isClient, 0) AS IsClient, l.Quantity AS QTY "
            "FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
            "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID "
            "LEFT JOIN (SELECT AtypeID1, min(AtypeID2) AS AtypeID2 FROM VoucherInterfaceMap "
            "           WHERE Kind = ? AND AtypeID2 <> '' GROUP BY AtypeID1) m ON m.AtypeID1 = l.AccountID "
            "LEFT JOIN AAAAADG z ON z.SelfID = h.AuditingMan LEFT JOIN AAAAABS d ON d.SelfID = l.PROJECTID "
            "LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID "
            "WHERE h.Draft = 2 AND h.\"DATE\" >= ? AND h.\"DATE\" <= ? "
            "ORDER BY h.Period, h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial"),
        {kind, call.text(QStringLiteral("@StartDate")).trimmed(), call.text(QStringLiteral("@EndDate")).trimmed()}));
    return resultcode::kDone;
}

// The voucher type a file's type word names: its short name in the scheme in use first.
qint64 voucherTypeOf(const Database &db, const QString &word)
{
    const QString shortName = db.collated(QStringLiteral("vtShortName")), given = db.collated(QStringLiteral("?"));
    return db.query(QStringLiteral("SELECT vtid FROM AAAAAHS WHERE %1 = %3 OR %2 = %3 "
                                   "ORDER BY GroupNo = ? DESC, %1 = %3 DESC, vtid LIMIT 1")
                        .arg(shortName, db.collated(QStringLiteral("vtName")), given),
                    {word, word, SetParameters(db).voucherTypeGroup(), word})
        .rows.value(0)
        .value(0)
        .toLongLong();
}

// AAAABFP: the head of an imported voucher, staged in the session as the voucher window's head
// is; AAAABFN adds its lines and FinishVoucher checks and writes it. The maker is the
// session's operator whatever the caller names.
int stageImportHead(ProcedureCall &call)
{
    const Database &db = call.db();
    beginVoucherHead(call.session());
    call.session().requireRight(kEnterRight);
    StagedVoucher v;
    v.date = call.text(QStringLiteral("@Date")).trimmed();
    if (periodOfDate(db, v.date) == 0)
        return resultcode::kBadDate;
    v.id = reserveVoucherId(db);
    v.type = call.integer(QStringLiteral("@counttype"));
    if (v.type <= 0)
        v.type = voucherTypeOf(db, db.query(QStringLiteral("SELECT vtShortName FROM AAAAAHS ORDER BY vtid LIMIT 1"))
                                        .rows.value(0).value(0).toString());
    v.number = std::max<qint64>(0, call.integer(QStringLiteral("@VoucherNO")));
    v.adjuncts = std::max<qint64>(0, call.integer(QStringLiteral("@AdjunctCount")));
    v.summary = call.text(QStringLiteral("@Summary")).left(60);
    return int(stageVoucherHead(call.session(), v));
}

// A voucher of the file as the voucher window would save it, or why it cannot be.
struct ImportedVoucher {
    StagedVoucher voucher;
    QString refusal;
};

ImportedVoucher buildVoucher(const Database &db, const QList<TInterfaceLine> &lines, const TImportVoucher &file)
{
    ImportedVoucher out;
    StagedVoucher &v = out.voucher;
    const QDate date = QDate::fromString(file.Date.trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        out.refusal = QStringLiteral("日期“%1”不是一个有效的日期").arg(file.Date);
        return out;
    }
    v.date = date.toString(Qt::ISODate);
    v.type = voucherTypeOf(db, file.Type.trimmed());
    if (v.type == 0) {
        out.refusal = QStringLiteral("凭证类别“%1”在本账套中不存在").arg(file.Type);
        return out;
    }
    bool numeric = false;
    v.number = file.Number.trimmed().toLongLong(&numeric);
    if (!numeric || v.number <= 0) {
        out.refusal = QStringLiteral("凭证号“%1”不是一个正整数").arg(file.Number);
        return out;
    }
    v.adjuncts = 0;
    for (int i : file.Lines) {
        const TInterfaceLine &line = lines[i];
        if (v.adjuncts == 0)
            v.adjuncts = std::max(0, line.Field(4).trimmed().toInt());
        const LineItems items =
            resolveItems(db, line.Field(17), line.Field(16), line.Field(6), line.Field(18), line.Field(19));
        const auto unknown = [&](const QString &what, int field, const QString &id) {
            if (out.refusal.isEmpty() && !line.Field(field).trimmed().isEmpty() && id.isEmpty())
                out.refusal = QStringLiteral("第%1行的%2“%3”在本账套中不存在").arg(line.LineNumber).arg(what, line.Field(field));
        };
        if (items.subject.isEmpty() && out.refusal.isEmpty())
            out.refusal = QStringLiteral("第%1行的科目编码“%2”在本账套中不存在").arg(line.LineNumber).arg(line.Field(6));
        unknown(QStringLiteral("部门"), 16, items.dept);
        unknown(QStringLiteral("经办人"), 17, items.person);
        unknown(QStringLiteral("供应商"), 18, items.supplier);
        unknown(QStringLiteral("客户"), 19, items.customer);
        const auto quantity = InterfaceAmount(line.Field(20));
        if (!quantity && out.refusal.isEmpty())
            out.refusal = QStringLiteral("第%1行的数量“%2”不是一个数").arg(line.LineNumber).arg(line.Field(20));
        if (!out.refusal.isEmpty())
            return out;
        VoucherLine l;
        l.subject = items.subject;
        l.comment = line.Field(5).left(60);
        l.orientation = QStringLiteral("1");
        l.debit = InterfaceAmount(line.Field(7))->rescaled(Decimal::kMoneyScale);
        l.credit = InterfaceAmount(line.Field(8))->rescaled(Decimal::kMoneyScale);
        l.quantity = quantity->rescaled(kQuantityScale);
        l.dept = items.dept;
        l.person = items.person;
        l.client = items.customer.isEmpty() ? items.supplier : items.customer;
        l.foreignRate = Decimal(0, kQuantityScale);
        l.debitForeign = l.creditForeign = Decimal(0, Decimal::kMoneyScale);
        // The file's maker stays with the line as a remark: the importing operator is the maker.
        if (!line.Field(12).trimmed().isEmpty())
            l.memo = QStringLiteral("导入制单人：") + line.Field(12).trimmed();
        for (int n = 1; n <= kCustomItems; ++n)
            l.custom << noCustomValue(n);
        v.lines << l;
    }
    return out;
}

// Whether the set holds this voucher already: a finished one of the same period, type,
// number and date with as many lines (the mark of a file imported before).
bool importedBefore(const Database &db, const StagedVoucher &v, int period)
{
    const wire::DataPacket found = db.query(
        QStringLiteral("SELECT h.\"DATE\", (SELECT count(*) FROM AAAAAHO l WHERE l.BillID = h.BillID) FROM AAAAAHR h "
                       "WHERE h.Draft = 2 AND h.Period = ? AND h.COUNTTYPE = ? AND h.VoucherNo = ?"),
        {period, v.type, v.number});
    return !found.rows.isEmpty() && found.rows[0][0].toString() == v.date && found.rows[0][1].toInt() == v.lines.size();
}

void answer(OperationArgs &args, int result, const QString &message)
{
    args.setResult(qint64(result));
    args.setRef("Message", message);
}

// ImportVouchers (import list, "1" to import a file again; var message): every voucher of the
// list checked as the voucher window's finish checks it and written with the session's
// operator as its maker, all in one transaction; the first refusal writes nothing and names
// the voucher and the reason. The result is the number of vouchers written, or the refusal's
// code. A voucher keeps the file's number when it is free in its period and type, else it
// takes the next free one; one the set holds already refuses the file unless it is imported
// again on purpose.
void importVouchers(Session &session, OperationArgs &args)
{
    session.requireRight(kEnterRight);
    const Database &db = session.database();
    const QList<TInterfaceLine> lines = SplitImportRows(args.text("Lines"));
    const bool again = args.valueText("Again").trimmed() == QLatin1String("1");
    const QList<TImportVoucher> vouchers = GroupImportVouchers(lines);
    if (vouchers.isEmpty())
        return answer(args, kNoVouchers, QStringLiteral("文件中没有可以导入的凭证！"));
    if (const QString fault = CheckImportAmounts(lines, vouchers); !fault.isEmpty())
        return answer(args, resultcode::kUnbalanced, fault);
    Transaction transaction(db, Transaction::Write);
    for (const TImportVoucher &file : vouchers) {
        const auto refuse = [&](int result, const QString &why) {
            answer(args, result, QStringLiteral("“%1”号凭证不能导入：%2").arg(file.Text(), why));
        };
        ImportedVoucher built = buildVoucher(db, lines, file);
        if (!built.refusal.isEmpty())
            return refuse(resultcode::kFailed, built.refusal);
        StagedVoucher &v = built.voucher;
        const int period = periodOfDate(db, v.date);
        if (period > 0 && voucherNumberTaken(db, period, v.type, v.number, 0)) {
            if (!again && importedBefore(db, v, period))
                return refuse(resultcode::kNumberTaken, QStringLiteral("本账套中已有这张凭证，该文件可能已经导入过"));
            v.number = 0;   // the next free number at the writing
        }
        v.id = reserveVoucherId(db);
        if (auto refused = writeCheckedVoucher(session, v, QStringLiteral("import")))
            return refuse(refused->code, refused->message);
    }
    transaction.commit();
    answer(args, int(vouchers.size()), QString());
}

QList<ProcedureParam> textParams(std::initializer_list<const char *> names)
{
    QList<ProcedureParam> params;
    for (const char *name : names)
        params << input(QString::fromLatin1(name), wire::FieldType::Text, QString());
    return params;
}

} // namespace

void registerVoucherInterface(OperationRegistry &operations, ProcedureRegistry &procedures)
{
    using wire::FieldType;
    operations.add(QStringLiteral("ImportVouchers"), importVouchers, {false, TransactionKind::Write, kImportRight});
    procedures.add({QStringLiteral("AAAABIO"),
                    textParams({"@ID", "@AtypeID1", "@AtypeID2", "@Type", "@Mode", "@StartDate", "@EndDate"}),
                    voucherInterface, /*beforeLogin=*/false, /*writes=*/true});
    QList<ProcedureParam> check;
    for (const char *name : {"@InputOperName", "@Etype", "@Dtype", "@Kmcode", "@AAAAABY", "@Ctype"})
        check << output(QString::fromLatin1(name), FieldType::Text, QString());
    check << input(QStringLiteral("@CheckQTY"), FieldType::Text, QString());
    procedures.add({QStringLiteral("AAAABDS"), check, checkImportLine, /*beforeLogin=*/false, /*writes=*/false});
    QList<ProcedureParam> head{input(QStringLiteral("@Date"), FieldType::Text, QString()),
                               input(QStringLiteral("@modeno"), FieldType::Integer, 0),
                               input(QStringLiteral("@OriginVchcode"), FieldType::Integer, 0),
                               input(QStringLiteral("@VchType"), FieldType::Integer, 1000),
                               input(QStringLiteral("@Summary"), FieldType::Text, QString()),
                               input(QStringLiteral("@counttype"), FieldType::Integer, 0),
                               input(QStringLiteral("@VoucherNO"), FieldType::Integer, 0)};
    head << textParams({"@Abolish", "@OldAbolish"}) << input(QStringLiteral("@Period"), FieldType::Integer, 0)
         << textParams({"@checke", "@accounte", "@AuditingMan"}) << input(QStringLiteral("@draft"), FieldType::Integer, 3)
         << input(QStringLiteral("@AdjunctCount"), FieldType::Integer, 0);
    // Writes only the draw of the voucher's id.
    procedures.add({QStringLiteral("AAAABFP"), head, stageImportHead, /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server
