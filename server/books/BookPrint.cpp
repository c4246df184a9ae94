#include "BookPrint.h"

#include "BookRows.h"
#include "Database.h"
#include "DetailBooks.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SubjectBalance.h"

#include <optional>

namespace server {

using namespace resultcode;

namespace {

constexpr int kBookPrintRight = 246;
constexpr int kMaxPageRows = 80;

const char *const kFlags[] = {"PRINTNEXTPAGE", "PRINTNEXTTOTAL", "PRINTBEFOREPAGE",
                              "PRINTBEFORETOTAL", "PRINTMONTHNEWPAGE", "PRINTALLYEAR"};

wire::FieldDef field(const char *name, wire::FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size};
}

// 打印账务报表 itself, or the book windows that open it (the subsidiary ledger's 报表 and the
// daily journal's 账表打印).
void requireBookPrint(const Session &session)
{
    if (!session.hasRight(kBookPrintRight) && !mayReadBooks(session))
        throw Refusal(QStringLiteral("你的权限不能查阅此类科目的明细！"));
}

bool subjectExists(const Database &db, const QString &subject)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND SelfID <> '00000'"), {subject})
                .rows.isEmpty();
}

// The subjects of a book kind in code order: 'C' the cash and bank subjects with everything
// under them, 'D' every subject.
wire::DataPacket kindSubjects(const Database &db, QChar kind)
{
    QString condition = QStringLiteral("1 = 1");
    QVariantList binds;
    if (kind == u'C') {
        const wire::DataPacket roots = db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn IN "
                                                               "('ACCOUNT_CASH_MONEY_ID', 'ACCOUNT_CASH_BANK_ID') "
                                                               "AND AccountID <> ''"));
        QStringList any;
        for (const QVariantList &root : roots.rows)
            any << QStringLiteral("(1 = 1%1)").arg(underSubject(QStringLiteral("s.SelfID"), root[0].toString(), binds));
        condition = any.isEmpty() ? QStringLiteral("1 = 0") : any.join(QStringLiteral(" OR "));
    }
    wire::DataPacket out = db.query(QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, "
                                                   "(SELECT count(*) FROM AAAAAGE c WHERE c.ParentID = s.SelfID AND c.Deleted = 0) "
                                                   "FROM AAAAAGE s WHERE s.Deleted = 0 AND s.SelfID <> '00000' "
                                                   "AND length(s.SelfID) >= 5 AND (%1) ORDER BY %2, s.SelfID")
                                        .arg(condition, db.collated(QStringLiteral("s.CodeName"))),
                                    binds);
    out.fields = {field("SelfID", wire::FieldType::Text), field("CodeName", wire::FieldType::Text),
                  field("LongName", wire::FieldType::Text), field("DIRECTION", wire::FieldType::Text),
                  field("NodeSum", wire::FieldType::Integer)};
    return out;
}

// The posted lines of the subject and everything under it, in date and voucher order: the
// printed book is the posted one, as its opening balance is.
wire::DataPacket voucherRows(const Database &db, const QString &subject)
{
    QVariantList binds;
    const QString under = underSubject(QStringLiteral("l.AccountID"), subject, binds);
    const wire::DataPacket lines = db.query(
        QStringLiteral("SELECT h.\"DATE\", coalesce(t.vtShortName, ''), h.VoucherNo, l.COMMENT, h.Abolish, l.Period, "
                       "l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE 1 = 1%1%2 "
                       "ORDER BY l.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial")
            .arg(voucherStates(false), under),
        binds);
    wire::DataPacket out;
    out.fields = {field("DATE", wire::FieldType::Text),    field("NUMBER", wire::FieldType::Text),
                  field("COMMENT", wire::FieldType::Text), field("Abolish", wire::FieldType::Text),
                  field("PERIOD", wire::FieldType::Integer),
                  field("DEBITTOTAL", wire::FieldType::Decimal, Decimal::kMoneyScale),
                  field("LENDTOTAL", wire::FieldType::Decimal, Decimal::kMoneyScale)};
    out.rows.reserve(lines.rows.size());
    for (const QVariantList &r : lines.rows) {
        out.rows.append({r[0], voucherText(r[1], r[2]), r[3], r[4], r[5], r[6], r[7]});
    }
    return out;
}

// (mode, operator, subject; var result): mode 'C'/'D' with "00000" the subjects of that book
// kind, mode "A" with a subject its voucher rows; both on "MemoProvider". The result is the
// number of rows, -134 for a subject that is not there, -2 for another mode.
void prepareAuxPrintData(Session &session, OperationArgs &args)
{
    requireBookPrint(session);
    const QString mode = args.text("Mode").trimmed().toUpper();
    const QString subject = args.text("SubjectID").trimmed();
    const Database &db = session.database();
    wire::DataPacket rows;
    if (mode == QLatin1String("C") || mode == QLatin1String("D")) {
        rows = kindSubjects(db, mode[0]);
    } else if (mode == QLatin1String("A")) {
        if (!subjectExists(db, subject)) {
            args.setRef("Result", qint64(kSubjectGone));
            return;
        }
        rows = voucherRows(db, subject);
    } else {
        args.setRef("Result", qint64(kFailed));
        return;
    }
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("MemoProvider"), std::move(rows));
    args.setRef("Result", count);
}

// "TRUE" or "FALSE" (any case); nullopt for anything else.
std::optional<bool> flagOf(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

// 'W': the subject's settings replaced by the arguments, which must be whole: six flags,
// 1 to 80 lines a page and a page count not below 0.
qint64 writeSettings(const Database &db, const QString &subject, OperationArgs &args)
{
    QVariantList values{subject};
    for (const char *name : {"PrintNextPage", "PrintNextTotal", "PrintBeforePage", "PrintBeforeTotal",
                             "PrintMonthNewPage", "PrintAllYear"}) {
        const std::optional<bool> flag = flagOf(args.valueText(name));
        if (!flag)
            return kFailed;
        values << (*flag ? 1 : 0);
    }
    const qint64 rows = args.integer("PageRowCount"), pages = args.integer("PageCount");
    if (rows < 1 || rows > kMaxPageRows || pages < 0)
        return kFailed;
    values << rows << pages;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO BookPrintSettings (AccountID, PRINTNEXTPAGE, PRINTNEXTTOTAL, PRINTBEFOREPAGE, "
                              "PRINTBEFORETOTAL, PRINTMONTHNEWPAGE, PRINTALLYEAR, PRINTPAGEROWCOUNT, PRINTPAGECOUNT) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (AccountID) DO UPDATE SET "
                              "PRINTNEXTPAGE = excluded.PRINTNEXTPAGE, PRINTNEXTTOTAL = excluded.PRINTNEXTTOTAL, "
                              "PRINTBEFOREPAGE = excluded.PRINTBEFOREPAGE, PRINTBEFORETOTAL = excluded.PRINTBEFORETOTAL, "
                              "PRINTMONTHNEWPAGE = excluded.PRINTMONTHNEWPAGE, PRINTALLYEAR = excluded.PRINTALLYEAR, "
                              "PRINTPAGEROWCOUNT = excluded.PRINTPAGEROWCOUNT, PRINTPAGECOUNT = excluded.PRINTPAGECOUNT"),
               values);
    return kDone;
}

// 'R': the subject's settings with its code, name and direction on "QueryProvider"; -102
// when none are kept.
qint64 readSettings(Session &session, const QString &subject)
{
    const wire::DataPacket stored = session.database().query(
        QStringLiteral("SELECT s.CodeName, s.LongName, p.AccountID, s.DIRECTION, p.PRINTNEXTPAGE, p.PRINTNEXTTOTAL, "
                       "p.PRINTBEFOREPAGE, p.PRINTBEFORETOTAL, p.PRINTMONTHNEWPAGE, p.PRINTALLYEAR, p.PRINTPAGEROWCOUNT, "
                       "p.PRINTPAGECOUNT FROM BookPrintSettings p JOIN AAAAAGE s ON s.SelfID = p.AccountID "
                       "WHERE p.AccountID = ?"),
        {subject});
    if (stored.rows.isEmpty())
        return kNoSuchRow;
    wire::DataPacket out;
    out.fields = {field("CodeName", wire::FieldType::Text), field("LongName", wire::FieldType::Text),
                  field("AccountID", wire::FieldType::Text), field("Direction", wire::FieldType::Text)};
    for (const char *flag : kFlags)
        out.fields << field(flag, wire::FieldType::Boolean);
    out.fields << field("PRINTPAGEROWCOUNT", wire::FieldType::Integer) << field("PRINTPAGECOUNT", wire::FieldType::Integer);
    QVariantList row = stored.rows[0];
    for (int i = 4; i < 10; ++i)
        row[i] = row[i].toLongLong() != 0;
    out.rows << row;
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    return kDone;
}

// (mode, subject, six flags, lines a page, pages printed; var result): 'R' reads, 'W' writes
// the subject's print settings.
void prepareAuxPrintRows(Session &session, OperationArgs &args)
{
    requireBookPrint(session);
    const QString mode = args.text("Mode").trimmed().toUpper();
    const QString subject = args.text("SubjectID").trimmed();
    const Database &db = session.database();
    if (!subjectExists(db, subject))
        return args.setRef("Result", qint64(kSubjectGone));
    if (mode == QLatin1String("R"))
        return args.setRef("Result", readSettings(session, subject));
    if (mode == QLatin1String("W"))
        return args.setRef("Result", writeSettings(db, subject, args));
    args.setRef("Result", qint64(kFailed));
}

} // namespace

void registerBookPrintOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareAuxPrintData"), prepareAuxPrintData, {false, TransactionKind::Read});
    registry.add(QStringLiteral("PrepareAuxPrintRows"), prepareAuxPrintRows, {false, TransactionKind::Write});
}

} // namespace server
