// AAAABGU: the multi-column books. A scheme (ASONCOLNDX) is the session operator's own; it
// names a main subject and its analysis columns (ASONCOL), each a subject read with everything under it; a scheme whose
// columns were never saved reads the main subject's own children. The voucher rows come in
// groups of twenty columns, every group over the same rows, one query each. The set-up
// writes a scheme's head and all its columns in one call, so a refusal leaves nothing half
// written.

#include "MultiColumnBooks.h"

#include "AuxiliaryBooks.h"
#include "BookRows.h"
#include "Database.h"
#include "DetailBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "SubjectBalance.h"
#include "ResultCodes.h"
#include "KnownIds.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <optional>

#include <QHash>
#include <QSet>

namespace server {

using namespace resultcode;

namespace {

constexpr int kColumnsPerGroup = 20;
constexpr int kMaxColumns = 150;
constexpr int kMaxTitleBytes = 25;

struct SchemeColumn {
    qint64 position = 0;
    QString id, code, name, direction;
};

const QString kSubjectColumns = QStringLiteral("s.SelfID, s.CodeName, s.LongName, s.DIRECTION");

QList<SchemeColumn> columnsOf(const wire::DataPacket &rows)
{
    QList<SchemeColumn> columns;
    for (const QVariantList &r : rows.rows)
        columns << SchemeColumn{r.size() > 4 ? r[4].toLongLong() : columns.size() + 1, r[0].toString(), r[1].toString(),
                                r[2].toString(), r[3].toString()};
    return columns;
}

// The subject's own children, the columns a scheme of it starts with.
QList<SchemeColumn> childColumns(const Database &db, const QString &subject)
{
    return columnsOf(db.query(
        QStringLiteral("SELECT %1 FROM AAAAAGE s WHERE s.ParentID = ? AND s.Deleted = 0 ORDER BY %2")
            .arg(kSubjectColumns, db.collated(QStringLiteral("s.CodeName"))),
        {subject}));
}

// The saved columns of a scheme in their order, each with its title.
QList<SchemeColumn> savedColumns(const Database &db, qint64 scheme)
{
    return columnsOf(db.query(QStringLiteral("SELECT s.SelfID, s.CodeName, coalesce(c.LongName, s.LongName), s.DIRECTION, c.Position "
                                             "FROM ASONCOL c JOIN AAAAAGE s ON s.SelfID = c.SelfID WHERE c.ORDERID = ? "
                                             "ORDER BY c.Position"),
                              {scheme}));
}

// The main subject of the operator's scheme; nullopt when he keeps no such scheme.
std::optional<QString> schemeSubject(const ProcedureCall &call, qint64 scheme)
{
    const wire::DataPacket head = call.db().query(QStringLiteral("SELECT SelfID FROM ASONCOLNDX WHERE ORDERID = ? AND OperatorID = ?"),
                                                  {scheme, call.session().operatorId()});
    if (head.rows.isEmpty())
        return std::nullopt;
    return head.rows[0][0].toString();
}

// The columns of the operator's scheme in their order; nullopt when there is no such scheme.
std::optional<QList<SchemeColumn>> schemeColumns(const ProcedureCall &call, qint64 scheme)
{
    const std::optional<QString> subject = schemeSubject(call, scheme);
    if (!subject)
        return std::nullopt;
    QList<SchemeColumn> columns = savedColumns(call.db(), scheme);
    if (columns.isEmpty())
        columns = childColumns(call.db(), *subject);
    return columns;
}

constexpr auto kText = wire::FieldType::Text;
constexpr auto kInteger = wire::FieldType::Integer;
constexpr auto kDecimal = wire::FieldType::Decimal;

// R/"ASONCOLNDX": the operator's schemes, in code order of their main subjects.
wire::DataPacket schemeRows(const Database &db, const QString &operatorId)
{
    wire::DataPacket out;
    out.fields = {{QStringLiteral("CodeName"), kText, 0}, {QStringLiteral("LongName"), kText, 0},
                  {QStringLiteral("ORDERID"), kInteger, 0}, {QStringLiteral("DIRECTION"), kText, 0},
                  {QStringLiteral("SelfID"), kText, 0}};
    out.rows = db.query(QStringLiteral("SELECT s.CodeName, coalesce(n.LongName, s.LongName), n.ORDERID, n.DIRECTION, n.SelfID "
                                       "FROM ASONCOLNDX n "
                                       "JOIN AAAAAGE s ON s.SelfID = n.SelfID WHERE n.OperatorID = ? ORDER BY %1")
                            .arg(db.collated(QStringLiteral("s.CodeName"))),
                        {operatorId})
                   .rows;
    return out;
}

// R/"ASONCOL" and C/"ASONCOL": the columns, each with its place in the scheme.
wire::DataPacket columnRows(const QList<SchemeColumn> &columns)
{
    wire::DataPacket out;
    out.fields = {{QStringLiteral("SelfID"), kText, 0}, {QStringLiteral("CodeName"), kText, 0},
                  {QStringLiteral("direction"), kText, 0}, {QStringLiteral("LongName"), kText, 0},
                  {QStringLiteral("ORDERID"), kInteger, 0}};
    for (const SchemeColumn &c : columns)
        out.rows.append({c.id, c.code, c.direction, c.name, c.position});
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
        if (!id.isEmpty() && id != knownid::kTreeRoot)
            sql += underSubject(QString::fromLatin1(column), id, binds);
    }
    return sql;
}

// Which column each subject falls in: the first of the scheme whose subject holds it. The
// chart is small; the lines are not, so they are matched by this table, not by SQL.
QHash<QString, int> subjectColumns(const Database &db, const QList<SchemeColumn> &columns)
{
    QHash<QString, int> in;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE")).rows) {
        const QString id = r[0].toString();
        for (int k = 0; k < columns.size(); ++k)
            if (id.startsWith(columns[k].id, Qt::CaseInsensitive)) {
                in.insert(id, k);
                break;
            }
    }
    return in;
}

// A money column of a line in units of the money scale.
qint64 moneyOf(const QVariant &value)
{
    return exactValue(value, Decimal::kMoneyScale).units();
}

// One voucher of the book: its head and every column's debit and credit in money units.
struct BookVoucher {
    QString date, type;
    qint64 typeId = 0, number = 0, bill = 0;
    QVariant summary, abolish;
    QList<qint64> debit, credit;
};

// The vouchers of the periods with lines on any column, in date, type and number order, one
// pass over the lines of the columns' subjects.
QList<BookVoucher> bookVouchers(const Database &db, const ProcedureCall &call, const QList<SchemeColumn> &columns, int first,
                                int last)
{
    const QHash<QString, int> in = subjectColumns(db, columns);
    if (in.isEmpty())
        return {};
    QVariantList binds;
    QStringList marks;
    for (auto it = in.cbegin(); it != in.cend(); ++it) {
        binds << it.key();
        marks << QStringLiteral("?");
    }
    binds << first << last;
    const QString where = QStringLiteral("l.AccountID IN (%1) AND l.Period >= ? AND l.Period <= ?").arg(marks.join(u','))
                          + voucherStates(call.integer(QStringLiteral("@lCheck")) != 0) + itemConditions(call, binds);
    const wire::DataPacket lines = db.query(
        QStringLiteral("SELECT l.BillID, l.AccountID, l.DEBITTOTAL, l.LENDTOTAL, h.\"DATE\", coalesce(t.vtShortName, ''), "
                       "h.COUNTTYPE, h.VoucherNo, h.SUMMARY, h.Abolish FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE %1")
            .arg(where),
        binds);
    QList<BookVoucher> vouchers;
    QHash<qint64, qsizetype> at;
    for (const QVariantList &r : lines.rows) {
        const qint64 bill = r[0].toLongLong();
        auto found = at.constFind(bill);
        if (found == at.cend()) {
            found = at.insert(bill, vouchers.size());
            vouchers.append(BookVoucher{r[4].toString(), r[5].toString(), r[6].toLongLong(), r[7].toLongLong(), bill, r[8], r[9],
                                        QList<qint64>(columns.size()), QList<qint64>(columns.size())});
        }
        BookVoucher &v = vouchers[*found];
        const int k = in.value(r[1].toString());
        v.debit[k] += moneyOf(r[2]);
        v.credit[k] += moneyOf(r[3]);
    }
    std::sort(vouchers.begin(), vouchers.end(), [](const BookVoucher &a, const BookVoucher &b) {
        return std::tie(a.date, a.typeId, a.number, a.bill) < std::tie(b.date, b.typeId, b.number, b.bill);
    });
    return vouchers;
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
    const QList<BookVoucher> vouchers = bookVouchers(db, call, columns, first, last);
    out.rows.reserve(vouchers.size());
    for (const BookVoucher &v : vouchers) {
        const QString number = voucherText(v.type, v.number);
        QVariantList row{v.date, number, v.bill, v.summary, v.abolish};
        for (int k = from; k < to; ++k)
            row << QVariant::fromValue(moneyUnits(v.debit[k])) << QVariant::fromValue(moneyUnits(v.credit[k]));
        out.rows.append(std::move(row));
    }
    return out;
}

// R/"CW_ASONCOLQC": the balance before @lSPeriod of the main subject and of every column,
// each in its own direction (posted only, or with the unposted vouchers).
wire::DataPacket openingRows(const Database &db, const ProcedureCall &call, const QString &mainSubject,
                             const QList<SchemeColumn> &columns, int first)
{
    wire::DataPacket out;
    out.fields = {{QStringLiteral("SelfID"), kText, 0}, {QStringLiteral("QICYUE"), kDecimal, Decimal::kMoneyScale}};
    const bool withUnposted = call.integer(QStringLiteral("@lCheck")) != 0;
    const auto add = [&](const QString &subject) {
        const SubjectFigures f = subjectFigures(db, subject, AuxFilter{}, first - 1, withUnposted);
        const Decimal debitSense = f.opening + f.debit - f.credit;
        const QString direction = ChartFigures::of(db)->direction(db, subject).value_or(QString());
        out.rows.append({subject, QVariant::fromValue(direction.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0 ? debitSense
                                                                                                                      : -debitSense)});
    };
    add(mainSubject);
    for (const SchemeColumn &c : columns)
        add(c.id);
    return out;
}

// Whoever keeps multi-column books may change the schemes: the book of subjects (208) or
// one of the auxiliary multi-column books (422, 426, 430, 434, 109).
bool mayChangeSchemes(const Session &session)
{
    for (int right : {208, 422, 426, 430, 434, 109})
        if (session.hasRight(right))
            return true;
    return false;
}

bool mayReadSchemes(const Session &session)
{
    return session.hasRight(208) || mayReadAuxiliaryBooks(session);
}

// A title's length as the books count it: two for a character outside ASCII.
int titleBytes(const QString &title)
{
    int bytes = 0;
    for (const QChar c : title)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

bool validTitle(const QString &title)
{
    return !title.trimmed().isEmpty() && titleBytes(title) <= kMaxTitleBytes;
}

// The scheme a read names: @lOrderId, or @lOrderIdNdx where the set-up leaves that 0.
qint64 schemeOf(const ProcedureCall &call)
{
    const qint64 scheme = call.integer(QStringLiteral("@lOrderId"));
    return scheme != 0 ? scheme : call.integer(QStringLiteral("@lOrderIdNdx"));
}

// D/"ASONCOLNDX": the scheme @lOrderId goes, its columns with it.
int deleteScheme(ProcedureCall &call)
{
    const qint64 scheme = call.integer(QStringLiteral("@lOrderId"));
    const Database &db = call.db();
    if (!schemeSubject(call, scheme))
        return kNotFound;
    db.execute(QStringLiteral("DELETE FROM ASONCOL WHERE ORDERID = ?"), {scheme});
    db.execute(QStringLiteral("DELETE FROM ASONCOLNDX WHERE ORDERID = ?"), {scheme});
    return kDone;
}

// C/"ASONCOL": the columns proposed for a scheme of @AccountID, its own children.
int proposeColumns(ProcedureCall &call)
{
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    const Database &db = call.db();
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {subject}).rows.isEmpty())
        return kSubjectGone;
    const QList<SchemeColumn> columns = childColumns(db, subject);
    if (columns.isEmpty())
        return kNotParent;
    call.setRows(columnRows(columns));
    return kDone;
}

struct ColumnEntry {
    QString id, title;
};

// The columns of a head write: one "SelfID<tab>title" a line, in their order.
std::optional<QList<ColumnEntry>> columnEntries(const QString &text)
{
    QList<ColumnEntry> entries;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() != 2)
            return std::nullopt;
        entries << ColumnEntry{parts[0].trimmed(), parts[1].trimmed()};
    }
    return entries;
}

// Every column a live subject under the main one, each once, with a title that fits.
int checkColumns(const Database &db, const QString &mainSubject, const QList<ColumnEntry> &entries)
{
    if (entries.isEmpty() || entries.size() > kMaxColumns)
        return kFailed;
    QSet<QString> seen;
    for (const ColumnEntry &e : entries) {
        if (!validTitle(e.title) || !e.id.startsWith(mainSubject) || e.id == mainSubject)
            return kFailed;
        if (seen.contains(e.id))
            return kExists;
        seen.insert(e.id);
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {e.id}).rows.isEmpty())
            return kSubjectGone;
    }
    return kDone;
}

// A/"ASONCOLNDX" (a new scheme) and M/"ASONCOLNDX" (scheme @lOrderIdNdx): the head with its
// name @LongName and all its columns from @Columns, written together; the scheme's number
// is the result; the book takes its direction from the main subject. An operator keeps one
// scheme of a main subject (-200 for a second).
int writeScheme(ProcedureCall &call, bool adding)
{
    const Database &db = call.db();
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    const wire::DataPacket main =
        db.query(QStringLiteral("SELECT LongName, DIRECTION FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {subject});
    if (main.rows.isEmpty())
        return kSubjectGone;
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE ParentID = ? AND Deleted = 0"), {subject}).rows.isEmpty())
        return kNotParent;
    const QString operatorId = call.session().operatorId();
    if (adding && !db.query(QStringLiteral("SELECT 1 FROM ASONCOLNDX WHERE SelfID = ? AND OperatorID = ?"), {subject, operatorId}).rows.isEmpty())
        return kSchemeExists;
    const std::optional<QList<ColumnEntry>> entries = columnEntries(call.text(QStringLiteral("@Columns")));
    if (!entries)
        return kFailed;
    if (const int check = checkColumns(db, subject, *entries); check != kDone)
        return check;
    const QString name = call.text(QStringLiteral("@LongName")).trimmed();
    // The subject's own name is kept as none, so that renaming the subject renames the book.
    const QVariant storedName = name.isEmpty() || name == main.rows[0][0].toString() ? QVariant() : QVariant(name);
    qint64 scheme = 0;
    if (adding) {
        scheme = db.query(QStringLiteral("INSERT INTO ASONCOLNDX (OperatorID, SelfID, DIRECTION, LongName) VALUES (?, ?, ?, ?) "
                                         "RETURNING ORDERID"),
                          {operatorId, subject, main.rows[0][1].toString(), storedName})
                     .rows[0][0]
                     .toLongLong();
    } else {
        scheme = call.integer(QStringLiteral("@lOrderIdNdx"));
        const std::optional<QString> made = schemeSubject(call, scheme);
        if (!made)
            return kNotFound;
        // The main subject of a scheme stays what it was made with.
        if (*made != subject)
            return kFailed;
        db.execute(QStringLiteral("UPDATE ASONCOLNDX SET LongName = ? WHERE ORDERID = ?"), {storedName, scheme});
        db.execute(QStringLiteral("DELETE FROM ASONCOL WHERE ORDERID = ?"), {scheme});
    }
    for (int k = 0; k < entries->size(); ++k)
        db.execute(QStringLiteral("INSERT INTO ASONCOL (ORDERID, Position, SelfID, LongName) VALUES (?, ?, ?, ?)"),
                   {scheme, k + 1, (*entries)[k].id, (*entries)[k].title});
    return int(scheme);
}

// W/"ASONCOL" (a column's title to @LongName) and D/"ASONCOL" (the column goes): column
// @lOrderId of scheme @lOrderIdNdx. A scheme still reading its subject's children keeps
// them first, so that the change leaves the others as they were shown.
int changeColumn(ProcedureCall &call, bool renaming)
{
    const Database &db = call.db();
    const qint64 scheme = call.integer(QStringLiteral("@lOrderIdNdx"));
    const std::optional<QList<SchemeColumn>> columns = schemeColumns(call, scheme);
    if (!columns)
        return kNotFound;
    if (savedColumns(db, scheme).isEmpty())
        for (const SchemeColumn &c : *columns)
            db.execute(QStringLiteral("INSERT INTO ASONCOL (ORDERID, Position, SelfID) VALUES (?, ?, ?)"), {scheme, c.position, c.id});
    const qint64 position = call.integer(QStringLiteral("@lOrderId"));
    if (db.query(QStringLiteral("SELECT 1 FROM ASONCOL WHERE ORDERID = ? AND Position = ?"), {scheme, position}).rows.isEmpty())
        return kNotFound;
    if (renaming) {
        const QString title = call.text(QStringLiteral("@LongName")).trimmed();
        if (!validTitle(title))
            return kFailed;
        db.execute(QStringLiteral("UPDATE ASONCOL SET LongName = ? WHERE ORDERID = ? AND Position = ?"), {title, scheme, position});
        return kDone;
    }
    // A scheme without columns would read all the children again: the last one stays.
    if (columns->size() == 1)
        return kFailed;
    db.execute(QStringLiteral("DELETE FROM ASONCOL WHERE ORDERID = ? AND Position = ?"), {scheme, position});
    return kDone;
}

int changeSchemes(ProcedureCall &call, const QString &mode, const QString &object)
{
    if (!mayChangeSchemes(call.session()))
        return kNoSubjectRight;
    const bool head = object == QLatin1String("ASONCOLNDX");
    if (head && mode == QLatin1String("D"))
        return deleteScheme(call);
    if (head && (mode == QLatin1String("A") || mode == QLatin1String("M")))
        return writeScheme(call, mode == QLatin1String("A"));
    if (object != QLatin1String("ASONCOL"))
        return kFailed;
    if (mode == QLatin1String("C"))
        return proposeColumns(call);
    if (mode == QLatin1String("W") || mode == QLatin1String("D"))
        return changeColumn(call, mode == QLatin1String("W"));
    return kFailed;
}

int multiColumnBook(ProcedureCall &call)
{
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    const QString object = call.text(QStringLiteral("@DbName")).trimmed().toUpper();
    if (mode != QLatin1String("R"))
        return changeSchemes(call, mode, object);
    if (!mayReadSchemes(call.session()))
        return kNoSubjectRight;
    const Database &db = call.db();
    if (object == QLatin1String("ASONCOLNDX")) {
        call.setRows(schemeRows(db, call.session().operatorId()));
        return kDone;
    }
    const bool openings = object == QLatin1String("CW_ASONCOLQC");
    if (object != QLatin1String("ASONCOL") && object != QLatin1String("CW_ASONCOLNDX") && !openings)
        return kFailed;
    const qint64 scheme = schemeOf(call);
    const std::optional<QList<SchemeColumn>> columns = schemeColumns(call, scheme);
    if (!columns)
        return kNotFound;
    if (object == QLatin1String("ASONCOL")) {
        call.setRows(columnRows(*columns));
        return kDone;
    }
    const int first = int(call.integer(QStringLiteral("@lSPeriod")));
    const int last = int(call.integer(QStringLiteral("@lEPeriod")));
    const qint64 group = call.integer(QStringLiteral("@DidTimes"));
    if (first < 1 || last > 12 || first > last || group < 0 || group * kColumnsPerGroup > std::max<qint64>(columns->size() - 1, 0))
        return kFailed;
    if (openings) {
        call.setRows(openingRows(db, call, *schemeSubject(call, scheme), *columns, first));
        return kDone;
    }
    call.setRows(voucherRows(db, call, *columns, first, last, int(group)));
    return kDone;
}

} // namespace

void registerMultiColumnBooks(ProcedureRegistry &registry)
{
    registry.add(bookProcedure("AAAABGU",
                               {"@cMode", "@OperateID", "@DbName", "#@lSPeriod", "#@lEPeriod", "#@lCheck", "@AccountID",
                                "@BranchID", "@ClientID", "@PersonID", "@ItemsID", "@LongName", "#@lOrderIdNdx", "#@lOrderId",
                                "#@DidTimes", "@Columns"},
                               multiColumnBook, /*writes=*/true));
}

} // namespace server
