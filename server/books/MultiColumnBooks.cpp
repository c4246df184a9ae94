// AAAABGU: the multi-column books. A scheme (ASONCOLNDX) names a main subject and its
// analysis columns (ASONCOL), each a subject read with everything under it; a scheme whose
// columns were never saved reads the main subject's own children. The voucher rows come in
// groups of twenty columns, every group over the same rows, one query each.

#include "MultiColumnBooks.h"

#include "AuxiliaryBooks.h"
#include "BookRows.h"
#include "Database.h"
#include "DetailBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "SubjectBalance.h"

#include <array>
#include <optional>

namespace server {

namespace {

constexpr int kDone = 0;
constexpr int kNotFound = -1;
constexpr int kFailed = -2;
constexpr int kNoRight = -136;
constexpr int kColumnsPerGroup = 20;

struct SchemeColumn {
    QString id, code, name, direction;
};

const QString kSubjectColumns = QStringLiteral("s.SelfID, s.CodeName, s.LongName, s.DIRECTION");

QList<SchemeColumn> columnsOf(const wire::DataPacket &rows)
{
    QList<SchemeColumn> columns;
    for (const QVariantList &r : rows.rows)
        columns << SchemeColumn{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    return columns;
}

// The columns of a scheme in their order; nullopt when there is no such scheme.
std::optional<QList<SchemeColumn>> schemeColumns(const Database &db, qint64 scheme)
{
    const wire::DataPacket head = db.query(QStringLiteral("SELECT SelfID FROM ASONCOLNDX WHERE ORDERID = ?"), {scheme});
    if (head.rows.isEmpty())
        return std::nullopt;
    QList<SchemeColumn> columns = columnsOf(db.query(
        QStringLiteral("SELECT %1 FROM ASONCOL c JOIN AAAAAGE s ON s.SelfID = c.SelfID WHERE c.ORDERID = ? ORDER BY c.Position")
            .arg(kSubjectColumns),
        {scheme}));
    if (columns.isEmpty())
        columns = columnsOf(db.query(
            QStringLiteral("SELECT %1 FROM AAAAAGE s WHERE s.ParentID = ? AND s.Deleted = 0 ORDER BY s.CodeName").arg(kSubjectColumns),
            {head.rows[0][0]}));
    return columns;
}

constexpr auto kText = wire::FieldType::Text;
constexpr auto kInteger = wire::FieldType::Integer;
constexpr auto kDecimal = wire::FieldType::Decimal;

// R/"ASONCOLNDX": the saved schemes, in code order of their main subjects.
wire::DataPacket schemeRows(const Database &db)
{
    wire::DataPacket out;
    out.fields = {{QStringLiteral("CodeName"), kText, 0}, {QStringLiteral("LongName"), kText, 0},
                  {QStringLiteral("ORDERID"), kInteger, 0}, {QStringLiteral("DIRECTION"), kText, 0},
                  {QStringLiteral("SelfID"), kText, 0}};
    out.rows = db.query(QStringLiteral("SELECT s.CodeName, s.LongName, n.ORDERID, n.DIRECTION, n.SelfID FROM ASONCOLNDX n "
                                       "JOIN AAAAAGE s ON s.SelfID = n.SelfID ORDER BY s.CodeName"))
                   .rows;
    return out;
}

// R/"ASONCOL": the columns of the scheme.
wire::DataPacket columnRows(const QList<SchemeColumn> &columns, qint64 scheme)
{
    wire::DataPacket out;
    out.fields = {{QStringLiteral("SelfID"), kText, 0}, {QStringLiteral("CodeName"), kText, 0},
                  {QStringLiteral("direction"), kText, 0}, {QStringLiteral("LongName"), kText, 0},
                  {QStringLiteral("ORDERID"), kInteger, 0}};
    for (const SchemeColumn &c : columns)
        out.rows.append({c.id, c.code, c.direction, c.name, scheme});
    return out;
}

// The auxiliary items a book keeps to, as the line keeps them; each id stands for itself
// and everything under it, an empty id for any.
QString itemConditions(const ProcedureCall &call, QVariantList &binds)
{
    static const std::array<std::pair<const char *, const char *>, 4> kItems{{{"@BranchID", "l.PROJECTID"},
                                                                             {"@PersonID", "l.PersonID"},
                                                                             {"@ClientID", "l.ClientID"},
                                                                             {"@ItemsID", "l.ItemsID"}}};
    QString sql;
    for (const auto &[param, column] : kItems) {
        const QString id = call.text(QString::fromLatin1(param)).trimmed();
        if (!id.isEmpty() && id != QLatin1String("00000"))
            sql += underSubject(QString::fromLatin1(column), id, binds);
    }
    return sql;
}

// Which column a line belongs to: the first of the scheme whose subject holds the line's.
QString columnCase(const QList<SchemeColumn> &columns, QVariantList &binds)
{
    QString sql = QStringLiteral("CASE");
    for (int k = 0; k < columns.size(); ++k)
        sql += QStringLiteral(" WHEN 1%1 THEN %2").arg(underSubject(QStringLiteral("l.AccountID"), columns[k].id, binds)).arg(k);
    return sql + QStringLiteral(" END");
}

// R/"CW_ASONCOLNDX": one row per voucher with lines on any column of the scheme in the
// periods, in date and number order, with the debit and credit of the group's columns.
wire::DataPacket voucherRows(const Database &db, const ProcedureCall &call, const QList<SchemeColumn> &columns, int first,
                             int last, int group)
{
    const int from = group * kColumnsPerGroup;
    const int to = std::min<int>(columns.size(), from + kColumnsPerGroup);
    wire::DataPacket out;
    out.fields = {{QStringLiteral("DATE"), kText, 0},    {QStringLiteral("NUMBER"), kText, 0},
                  {QStringLiteral("BillID"), kInteger, 0}, {QStringLiteral("Comment"), kText, 0},
                  {QStringLiteral("Abolish"), kText, 0}};
    for (int k = from; k < to; ++k)
        out.fields << wire::FieldDef{QStringLiteral("debit") + columns[k].code, kDecimal, Decimal::kMoneyScale}
                   << wire::FieldDef{QStringLiteral("lend") + columns[k].code, kDecimal, Decimal::kMoneyScale};
    if (columns.isEmpty())
        return out;
    QVariantList binds;
    const QString column = columnCase(columns, binds);
    QStringList sums;
    for (int k = from; k < to; ++k)
        sums << QStringLiteral("sum(CASE WHEN m.col = %1 THEN m.DEBITTOTAL ELSE 0 END), "
                               "sum(CASE WHEN m.col = %1 THEN m.LENDTOTAL ELSE 0 END)")
                    .arg(k);
    binds << first << last;
    const QString where = QStringLiteral("l.Period >= ? AND l.Period <= ?") + voucherStates(call.integer(QStringLiteral("@lCheck")) != 0)
                          + itemConditions(call, binds);
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT h.\"DATE\", coalesce(t.vtShortName, ''), h.VoucherNo, h.BillID, h.SUMMARY, h.Abolish%1 FROM "
                       "(SELECT l.BillID, %2 AS col, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l JOIN AAAAAHR h "
                       "ON h.BillID = l.BillID WHERE %3) m JOIN AAAAAHR h ON h.BillID = m.BillID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE m.col IS NOT NULL "
                       "GROUP BY h.BillID ORDER BY h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID")
            .arg(sums.isEmpty() ? QString() : QStringLiteral(", ") + sums.join(QStringLiteral(", ")), column, where),
        binds);
    out.rows.reserve(rows.rows.size());
    for (const QVariantList &r : rows.rows) {
        const QString number = r[1].toString().isEmpty() ? voucherNumber(r[2]) : r[1].toString() + u'-' + voucherNumber(r[2]);
        QVariantList row{r[0], number, r[3], r[4], r[5]};
        for (int c = 6; c < r.size(); ++c)
            row << QVariant::fromValue(moneyUnits(r[c]));
        out.rows.append(std::move(row));
    }
    return out;
}

// Whoever keeps multi-column books may drop a scheme: the book of subjects (208) or one of
// the auxiliary multi-column books (422, 426, 430, 434, 109).
bool mayChangeSchemes(const Session &session)
{
    for (int right : {208, 422, 426, 430, 434, 109})
        if (session.hasRight(right))
            return true;
    return false;
}

// D/"ASONCOLNDX": the scheme @lOrderId goes, its columns with it.
int deleteScheme(ProcedureCall &call)
{
    if (!mayChangeSchemes(call.session()))
        return kNoRight;
    const qint64 scheme = call.integer(QStringLiteral("@lOrderId"));
    const Database &db = call.db();
    if (db.query(QStringLiteral("SELECT 1 FROM ASONCOLNDX WHERE ORDERID = ?"), {scheme}).rows.isEmpty())
        return kNotFound;
    db.execute(QStringLiteral("DELETE FROM ASONCOL WHERE ORDERID = ?"), {scheme});
    db.execute(QStringLiteral("DELETE FROM ASONCOLNDX WHERE ORDERID = ?"), {scheme});
    return kDone;
}

int multiColumnBook(ProcedureCall &call)
{
    if (!mayReadAuxiliaryBooks(call.session()))
        return kNoRight;
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    const QString object = call.text(QStringLiteral("@DbName")).trimmed().toUpper();
    if (mode == QLatin1String("D") && object == QLatin1String("ASONCOLNDX"))
        return deleteScheme(call);
    if (mode != QLatin1String("R"))
        return kFailed;
    const Database &db = call.db();
    if (object == QLatin1String("ASONCOLNDX")) {
        call.setRows(schemeRows(db));
        return kDone;
    }
    if (object != QLatin1String("ASONCOL") && object != QLatin1String("CW_ASONCOLNDX"))
        return kFailed;
    const qint64 scheme = call.integer(QStringLiteral("@lOrderId"));
    const std::optional<QList<SchemeColumn>> columns = schemeColumns(db, scheme);
    if (!columns)
        return kNotFound;
    if (object == QLatin1String("ASONCOL")) {
        call.setRows(columnRows(*columns, scheme));
        return kDone;
    }
    const int first = int(call.integer(QStringLiteral("@lSPeriod")));
    const int last = int(call.integer(QStringLiteral("@lEPeriod")));
    const qint64 group = call.integer(QStringLiteral("@DidTimes"));
    if (first < 1 || last > 12 || first > last || group < 0 || group * kColumnsPerGroup > std::max<qint64>(columns->size() - 1, 0))
        return kFailed;
    call.setRows(voucherRows(db, call, *columns, first, last, int(group)));
    return kDone;
}

} // namespace

void registerMultiColumnBooks(ProcedureRegistry &registry)
{
    registry.add(bookProcedure("AAAABGU",
                               {"@cMode", "@OperateID", "@DbName", "#@lSPeriod", "#@lEPeriod", "#@lCheck", "@AccountID",
                                "@BranchID", "@ClientID", "@PersonID", "@ItemsID", "@LongName", "#@lOrderIdNdx", "#@lOrderId",
                                "#@DidTimes"},
                               multiColumnBook, /*writes=*/true));
}

} // namespace server
